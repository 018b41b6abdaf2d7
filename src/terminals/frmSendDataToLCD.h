#pragma once

#include "core/uSingleWindow.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The small window that shows an upload to the panel advancing, one step per record the
// panel took. At most one exists; it frees itself when closed.
class TFormSendDataToLCD : public QWidget, public TSingleWindow<TFormSendDataToLCD>
{
    Q_OBJECT
public:
    TFormSendDataToLCD(int steps, QWidget *parent = nullptr);
    ~TFormSendDataToLCD() override;

    void StepIt();
    int Position() const;
    int Steps() const;

    QLabel *lblInfo = nullptr;
    QProgressBar *pbSend = nullptr;
};
