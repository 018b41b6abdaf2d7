#pragma once

#include <QWidget>

class QProgressBar;
class QTimer;
class QLabel;

// Shown while the program starts: 100 steps of 30 ms, then it closes and shows the
// main window.
class TFormSplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplashScreen(QWidget *mainWindow = nullptr);

    QTimer *TimerSplash() const { return m_timer; }
    QProgressBar *ProgressBar() const { return m_progress; }

signals:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TimerSplashTimer();

    QWidget *m_mainWindow;
    QProgressBar *m_progress;
    QLabel *m_label;
    QTimer *m_timer;
};
