/*
 * Builds the small always-on-top window that follows an upload to the panel. The constructor sizes
 * the bar to the announced step count, each StepIt moves it one step, and Position and Steps read
 * it back. The window registers as the single instance when built, deregisters when destroyed, and
 * frees itself on close.
 */
#include "terminals/frmSendDataToLCD.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

TFormSendDataToLCD::TFormSendDataToLCD(int steps, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormSendDataToLCD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Terminal"));
    lblInfo = new QLabel(QStringLiteral("TRWA PRZESYŁANIE DANYCH DO TERMINALA ..."), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    pbSend = new QProgressBar(this);
    pbSend->setObjectName(QStringLiteral("pbSend"));
    // A negative count is clamped to zero so the range stays valid.
    pbSend->setRange(0, std::max(steps, 0));
    pbSend->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(pbSend);
    resize(380, 80);
    ClaimSingleWindow(this);
}

TFormSendDataToLCD::~TFormSendDataToLCD()
{
    ForgetSingleWindow(this);
}

void TFormSendDataToLCD::StepIt()
{
    // A panel that takes more records than announced keeps the bar full, not beyond.
    pbSend->setValue(std::min(pbSend->value() + 1, pbSend->maximum()));
    repaint();
}

int TFormSendDataToLCD::Position() const
{
    return pbSend->value();
}

int TFormSendDataToLCD::Steps() const
{
    return pbSend->maximum();
}
