/*
 * Builds a frameless, always-on-top splash window shown while the program closes. It shows the
 * brand picture with a white "closing" label over it, and it is centred on the primary screen.
 */
#include "core/frmAppClosing.h"

#include "core/uBrand.h"
#include "platform/language.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TFormAppClosing::TFormAppClosing(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(510, 345);
    auto *brand = new TBrandPicture(this);
    brand->setGeometry(rect());
    auto *lblClosing = new QLabel(Lang::text("Zamykanie aplikacji…", "Closing application…",
                                             "Anwendung wird beendet…", "Cerrando la aplicación…"),
                                  this);
    lblClosing->setObjectName(QStringLiteral("lblClosing"));
    lblClosing->setStyleSheet(QStringLiteral("color: white; font-size: 14pt;"));
    // The label sits at fixed coordinates over the lower part of the 510×345 picture. The
    // translucent background lets the picture's own shape show.
    lblClosing->setGeometry(40, 262, 430, 28);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
