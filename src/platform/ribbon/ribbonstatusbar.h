#pragma once

#include <QIcon>
#include <QStatusBar>

class QLabel;

// The status bar of a ribbon window: panels in the order they are added, each with a
// name. A text panel has its given width, or more where its picture and text need it,
// so that no text is cut (0: it takes the rest); it may show a picture. A widget panel
// holds any widget (the window bar).
class RibbonStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit RibbonStatusBar(QWidget *parent = nullptr);

    void addTextPanel(const QString &name, int width);
    void addWidgetPanel(const QString &name, QWidget *widget, int stretch = 1);

    int panelCount() const { return m_panels.size(); }
    QString panelName(int index) const;
    QWidget *panel(const QString &name) const;
    QWidget *panel(int index) const;

    void setPanelText(const QString &name, const QString &text);
    QString panelText(const QString &name) const;
    void setPanelIcon(const QString &name, const QIcon &icon);
    void setPanelVisible(const QString &name, bool visible);
    bool isPanelVisible(const QString &name) const;

private:
    struct Panel
    {
        QString name;
        QWidget *widget = nullptr;
        QLabel *icon = nullptr;
        QLabel *text = nullptr;
    };
    const Panel *find(const QString &name) const;

    QList<Panel> m_panels;
};
