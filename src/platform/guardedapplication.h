#pragma once

#include <QApplication>

// The application object: an exception that escapes an event handler is caught here
// and handed to the application's exception handler (ExceptionSink) with the class
// of the object whose event raised it, instead of ending the program. Its style is the
// program's (ProgramStyle).
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
