/*
 * Shows a frameless, fixed-size splash picture centred on the primary screen. Each show resets the
 * progress bar to 0 and starts a single-shot 30 ms timer. Each tick adds one step and re-arms the
 * timer until the bar reaches its maximum of 100. Then the splash closes, shows the main window it
 * was given and emits finished(), about 3 s (100 × 30 ms) after it appeared.
 */
#include "core/frmSplashScreen.h"

#include "core/uBrand.h"
#include "platform/language.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TFormSplashScreen::TFormSplashScreen(QWidget *mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(510, 345);
    auto *brand = new TBrandPicture(this);
    brand->setGeometry(rect());

    m_label = new QLabel(Lang::text("Ładowanie aplikacji...", "Loading application...",
                                    "Anwendung wird geladen...", "Cargando la aplicación..."),
                         this);
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    m_label->setGeometry(40, 262, 430, 18);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(40, 284, 430, 12);

    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    // Single-shot and re-armed per step, so each step is timed from the end of the one before.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TFormSplashScreen::TimerSplashTimer);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormSplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_progress->setValue(0);
    m_timer->start();
}

void TFormSplashScreen::TimerSplashTimer()
{
    m_timer->stop();
    m_progress->setValue(m_progress->value() + 1);
    if (m_progress->value() < m_progress->maximum()) {
        m_timer->start();
        return;
    }
    // With WA_DeleteOnClose the widget is deleted later, not here, so the members and the signal
    // below are still usable.
    close();
    if (m_mainWindow)
        m_mainWindow->show();
    emit finished();
}
