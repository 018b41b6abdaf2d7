#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

class QToolBar;

// The bars of a window side by side, left to right, in as many rows as the window's
// width asks for: a bar that does not fit beside the one before starts a new row. Each
// bar keeps the width of all its buttons, so that none hides in an overflow menu, and
// the rows take the height they need.
class BarFlowLayout : public QLayout
{
public:
    explicit BarFlowLayout(QWidget *parent = nullptr);
    ~BarFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // All bars in one row.
    QSize sizeHint() const override;
    // The widest bar.
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (only measures when apply is false); the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};

// Bars of a window in rows (a BarFlowLayout), each bar showing every command it holds:
// placed where a window would put a single tool bar. Its height follows the rows its width
// asks for, also where its parent does not ask it (a main window's menu widget).
class BarRows : public QWidget
{
public:
    explicit BarRows(QWidget *parent = nullptr);

    // A new bar at the end, never squeezed below its buttons.
    QToolBar *addBar(const QString &objectName);
    QList<QToolBar *> bars() const { return m_bars; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BarFlowLayout *m_rows = nullptr;
    QList<QToolBar *> m_bars;
};
