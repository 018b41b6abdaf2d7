#pragma once

#include <QLayout>
#include <QList>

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
