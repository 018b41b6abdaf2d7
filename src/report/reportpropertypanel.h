#pragma once

#include <QPointer>
#include <QWidget>

class QFormLayout;
class QScrollArea;
class ReportDesignerEditor;
class ReportObject;

// The properties of the designer's current object, one editor per stored property:
// numbers, switches, choices, texts, font, colours and pictures. Each finished edit
// is one change of the layout (and one undo step). A memo also offers its data field:
// choosing a field of the layout's data sets makes the memo print it.
class ReportPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPropertyPanel(ReportDesignerEditor *designer, QWidget *parent = nullptr);

    ReportObject *object() const { return m_object; }
    void setObject(ReportObject *object);
    // Reads the values again (after an edit, undo or language change).
    void refresh();

    // The caption of a property in the active language.
    static QString caption(const QString &property);

private:
    void rebuild();
    void apply(const char *property, const QVariant &value);

    ReportDesignerEditor *m_designer;
    QPointer<ReportObject> m_object;
    QScrollArea *m_scroll = nullptr;
};
