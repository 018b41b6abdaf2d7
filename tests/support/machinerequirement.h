#pragma once

#include <QByteArray>
#include <QTest>

// Tests that need something of the machine (a Firebird server, a CUPS queue, a tool)
// carry a CTest label naming it. Where it is missing such a test is skipped with the
// reason, except in CI (CI set and not "false"), which has all of them: there a missing
// one fails the test instead of letting it pass unnoticed.
namespace MachineRequirement {
inline bool inCi()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "false" && ci != "0";
}
} // namespace MachineRequirement

#define TARVALO_MISSING(reason)                                                                              \
    do {                                                                                                     \
        if (MachineRequirement::inCi())                                                                      \
            QFAIL(qPrintable(QStringLiteral("Missing in CI: ") + QString(reason)));                          \
        QSKIP(qPrintable(QString(reason)));                                                                  \
    } while (false)
