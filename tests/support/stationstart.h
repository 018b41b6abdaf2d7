#pragma once

#include <QString>

#include <memory>

class TFormMainTarvalo;

// The station's main window started as a station starts it, on the database and the
// settings file the test has prepared: the settings are read and the database opened
// again, the splash is put away, and the administrator logs in through the login window
// by typing the password given here (set as the administrator's first). The window is
// shown. None, with the reason in why, when it got no further.
//
//   QString why;
//   const auto station = startStation(QStringLiteral("Gate-2024"), &why);
//   QVERIFY2(station, qPrintable(why));
std::unique_ptr<TFormMainTarvalo> startStation(const QString &password, QString *why);

// Stops and hides the splash of a main window that has run its start (FormCreate): the
// splash would show the window and start the login after its pause.
void putAwaySplash();
