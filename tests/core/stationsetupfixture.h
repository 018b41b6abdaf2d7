#pragma once

#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/uConnectionFb.h"
#include "support/testdatadir.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

// What the tests of the setup program share: running it on a data folder as a station
// runs it, and the station's own view of the result.
namespace StationSetupFixture {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline void startSetup(QProcess &p, const TestDataDir &dir, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVALO_DATA_DIR"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QDir(TestPaths::binDir()).filePath(QStringLiteral("TarvaloSetup")), args);
}

// stdinText: what standard input holds (a pipe, not a terminal).
inline Run runSetup(const TestDataDir &dir, const QStringList &args = {}, const QByteArray &stdinText = QByteArray())
{
    QProcess p;
    startSetup(p, dir, args);
    if (p.waitForStarted()) {
        p.write(stdinText);
        p.closeWriteChannel();
    }
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The administrator's password a run made and printed; empty when it printed none.
inline QString printedPassword(const QString &out)
{
    static const QRegularExpression re(QStringLiteral("shown only now, write it down\\): (\\S+)"));
    const QRegularExpressionMatch m = re.match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A first run ends with what the station's user does next: log in as the administrator.
inline bool endsWithNextStep(const QString &out)
{
    return out.trimmed()
        .section(QLatin1Char('\n'), -1)
        .startsWith(QLatin1String("Next: start Tarvalo and log in as \"admin\""));
}

// What a run says when it finds the station set up.
inline const QLatin1String kStationReady("The station is ready: start Tarvalo and log in (the built-in "
                                         "administrator's login is \"admin\").");

// The station's own view: does the administrator have a password, and does a login work.
struct Station
{
    explicit Station(const TestDataDir &dir)
    {
        TManagerSettings *m = TManagerSettings::GetInstance();
        m->SetFileName(dir.filePath(QStringLiteral("settings.vqk")));
        const TItemSettings *c = m->Current();
        connected = m->Load()
                    && TConnectionFb::GetInstance()->Connect(c->DbServer(), c->DbPath(), c->DbUser(), c->DbPassword(),
                                                             c->DbIsLocal());
    }
    ~Station()
    {
        TConnectionFb::ReleaseInstance();
        TManagerSettings::ReleaseInstance();
    }
    bool loginWorks(const QString &password) const
    {
        TUser user;
        user.SetLogin(QStringLiteral("admin"));
        user.SetPassword(password);
        TResultRec r;
        TServiceUser().CheckLogin(user, r);
        return r.Success && user.Id() == 1;
    }
    bool connected = false;
};

} // namespace StationSetupFixture
