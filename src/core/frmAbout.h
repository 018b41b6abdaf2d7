#pragma once

#include <QDialog>

class QLabel;

// The about window: the brand picture and the program's title with its version.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
    QLabel *LblProgramName() const { return m_lblProgramName; }

private:
    QLabel *m_lblProgramName;
};
