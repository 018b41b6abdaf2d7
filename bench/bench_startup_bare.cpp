// The floor of a start: a program linked with Qt's widgets and SQL only that opens the
// station's database and shows a dialog of two fields, as a login window does. It prints
// "ready" once the dialog is on screen and ends at once. bench_startup runs it.
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_bare DATABASE\n");
        return 2;
    }
    // The station's local database, which Tarvalo's start opens.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    db.setUserName(QStringLiteral("SYSDBA"));
    if (!db.open()) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QDialog dialog;
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Login"), new QLineEdit);
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password"), password);
    QTimer::singleShot(0, &dialog, [] {
        std::printf("ready\n");
        std::fflush(stdout);
        std::_Exit(0); // the time to tear down is not start-up
    });
    dialog.show();
    return app.exec();
}
