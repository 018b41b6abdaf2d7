#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarvalo"));
    QLabel label(QStringLiteral("Tarvalo"));
    label.show();
    return app.exec();
}
