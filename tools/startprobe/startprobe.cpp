// Watches the start of a Qt program from the outside. Loaded into it as a generic plugin,
//
//   QT_PLUGIN_PATH=<bin>/probes QT_QPA_GENERIC_PLUGINS=startprobe[:option+option]
//
// it waits until the first modal window (a login window) has painted, then prints on
// standard output
//   shown <class of that window>
//   ready <user CPU ms> <system CPU ms>      (what the process has used up to then)
// and ends every event loop of the program, which ends as after a cancelled dialog.
// Options:
//   buttons     before "ready", a line "button <enabled|disabled> <text>" for every tool
//               button of the main windows that shows an action
//   skipsplash  a splash screen's designed delay is left out: once the program's event
//               loop runs, the splash's timers stop, it closes and the hidden main
//               windows show, as the splash would do at its end
#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>

namespace {

double milliseconds(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

class StartProbe : public QObject
{
public:
    explicit StartProbe(const QString &options)
    {
        const QStringList parts = options.split(QLatin1Char('+'), Qt::SkipEmptyParts);
        m_buttons = parts.contains(QLatin1String("buttons"));
        m_skipSplash = parts.contains(QLatin1String("skipsplash"));
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget->isWindow()) {
            if (widget->windowType() == Qt::SplashScreen) {
                if (m_skipSplash)
                    QMetaObject::invokeMethod(
                        this, [this, splash = QPointer<QWidget>(widget)] { skip(splash); }, Qt::QueuedConnection);
            } else if (widget->isModal() && !m_modal) {
                m_modal = widget;
            }
        } else if (event->type() == QEvent::Paint && widget == m_modal) {
            // Reported once the whole window has painted, not at its first widget.
            m_done = true;
            QMetaObject::invokeMethod(this, &StartProbe::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void skip(QWidget *splash)
    {
        if (!splash || !splash->isVisible())
            return;
        for (QTimer *timer : splash->findChildren<QTimer *>())
            timer->stop();
        splash->close();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow *>(window) && window->isHidden())
                window->show();
        }
    }

    void report()
    {
        rusage used{};
        getrusage(RUSAGE_SELF, &used);
        if (m_buttons) {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!qobject_cast<QMainWindow *>(window))
                    continue;
                for (QToolButton *button : window->findChildren<QToolButton *>()) {
                    if (const QAction *action = button->defaultAction())
                        std::printf("button %s %s\n", action->isEnabled() ? "enabled" : "disabled",
                                    action->text().toUtf8().constData());
                }
            }
        }
        std::printf("shown %s\n", m_modal ? m_modal->metaObject()->className() : "-");
        std::printf("ready %.1f %.1f\n", milliseconds(used.ru_utime), milliseconds(used.ru_stime));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QPointer<QWidget> m_modal;
    bool m_done = false;
    bool m_buttons = false;
    bool m_skipSplash = false;
};

} // namespace

class StartProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startprobe.json")
public:
    QObject *create(const QString &name, const QString &options) override
    {
        if (name.compare(QLatin1String("startprobe"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new StartProbe(options);
    }
};

#include "startprobe.moc"
