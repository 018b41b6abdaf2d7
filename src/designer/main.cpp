/*
 * Passes the arguments after the program name to the designer form, then runs the event loop
 * unless the form requested termination.
 */
#include "designer/frmMainReportDesignerVQK.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenvik ReportDesigner"));
    TFormMainReportDesignerVQK form(QApplication::arguments().mid(1));
    if (form.TerminateRequested())
        return 0;
    return QApplication::exec();
}
