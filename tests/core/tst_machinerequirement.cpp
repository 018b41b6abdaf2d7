/*
 * Checks MachineRequirement::inCi against values of the CI environment variable, which decides
 * whether a missing server, printer or tool fails a test or skips it. Each row sets or unsets CI,
 * and the slots around it put the runner's own value back.
 */
#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QTest>

// Whether a missing server, printer or tool fails a test (CI) or skips it.
class TestMachineRequirement : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each row. Whether CI existed is kept apart from its value, because an unset and
    // an empty variable both read as empty.
    void init() { m_saved = qgetenv("CI"); m_hadCi = qEnvironmentVariableIsSet("CI"); }
    void cleanup()
    {
        if (m_hadCi)
            qputenv("CI", m_saved);
        else
            qunsetenv("CI");
    }

    void ciIsRecognised_data();
    void ciIsRecognised();

private:
    QByteArray m_saved;
    bool m_hadCi = false;
};

void TestMachineRequirement::ciIsRecognised_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("inCi");
    QTest::addRow("not set") << false << QByteArray() << false;
    // Set but empty counts as not in CI. Only true in either letter case, or 1, counts as in CI.
    QTest::addRow("empty") << true << QByteArray() << false;
    QTest::addRow("true") << true << QByteArray("true") << true;
    QTest::addRow("TRUE") << true << QByteArray("TRUE") << true;
    QTest::addRow("1") << true << QByteArray("1") << true;
    QTest::addRow("false") << true << QByteArray("false") << false;
    QTest::addRow("0") << true << QByteArray("0") << false;
}

void TestMachineRequirement::ciIsRecognised()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(bool, inCi);
    if (set)
        qputenv("CI", value);
    else
        qunsetenv("CI");
    QCOMPARE(MachineRequirement::inCi(), inCi);
}

TARVALO_TEST_MAIN(TestMachineRequirement)
#include "tst_machinerequirement.moc"
