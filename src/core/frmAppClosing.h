#pragma once

#include <QWidget>

// Shown while the program shuts down; it goes with the program.
class TFormAppClosing : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAppClosing(QWidget *parent = nullptr);
};
