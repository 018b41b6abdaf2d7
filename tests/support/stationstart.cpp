/*
 * Brings the station's main window up in a test the way a real start does. putAwaySplash stops the
 * timer of every splash window and removes it. startStation sets the administrator's password,
 * drops the shared database connection and settings so that both are read anew, runs FormCreate,
 * and logs in by typing into the login window once that window shows.
 */
#include "support/stationstart.h"

#include "app/uComposition.h"
#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/frmLogin.h"
#include "core/frmMainTarvalo.h"
#include "core/frmSplashScreen.h"
#include "core/uConnectionFb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void putAwaySplash()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<TFormSplashScreen *>(w)) {
            splash->TimerSplash()->stop();
            splash->hide();
            splash->deleteLater();
        }
    }
}

std::unique_ptr<TFormMainTarvalo> startStation(const QString &password, QString *why)
{
    if (!TServiceUser::SetSuperuserPassword(password).Success) {
        *why = QStringLiteral("the administrator's password was not set");
        return nullptr;
    }
    TFormMainTarvalo::ClosingPauseMs = 0;
    // Releasing both singletons makes the new window reopen the database and reread the settings
    // the test prepared, instead of reusing those of an earlier test.
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    auto main = std::make_unique<TFormMainTarvalo>(TarvaloComposition());
    if (!main->FormCreate()) {
        *why = QStringLiteral("the main window ended its start");
        return nullptr;
    }
    // What the splash would do after its pause is done here.
    putAwaySplash();
    if (!TConnectionFb::GetInstance()->IsConnected()) {
        *why = QStringLiteral("no database: ") + main->StartProblem();
        return nullptr;
    }
    bool loggedIn = false;
    QTimer poll;
    // The login window appears only after main->show(), and the qWaitFor below spins the event
    // loop that fires this timer; it stops at the first visible login window and sets loggedIn
    // once OK has been clicked.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *login = qobject_cast<TFormLogin *>(w);
            if (!login || !login->isVisible())
                continue;
            poll.stop();
            QTest::keyClicks(login->edtLogin(), QStringLiteral("admin"));
            QTest::keyClicks(login->edtPassword(), password);
            login->findChild<QPushButton *>(QStringLiteral("actOk"))->click();
            loggedIn = true;
        }
    });
    poll.start(10);
    main->show();
    // Waits at most 10 s; the timer lives on the stack, so it stops polling on return in either
    // case.
    if (!QTest::qWaitFor([&] { return loggedIn; }, 10000)) {
        *why = QStringLiteral("no login window came up");
        return nullptr;
    }
    return main;
}
