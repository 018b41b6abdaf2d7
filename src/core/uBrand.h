#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

// The brand picture of the splash, about and closing windows, painted from its
// vector source so that it stays sharp at any size.
class TBrandPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TBrandPicture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(510, 345); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Parsed and rendered once per size: the splash is painted more than once while the
    // program starts, and each paint would parse the drawing again.
    QPixmap m_rendered;
};

// The program's own icon (title bars, task bar, child windows, dialogs).
QIcon ProgramIcon();
// Makes it the icon of the application and so of every window that sets none of its own.
void ApplyProgramIcon();
