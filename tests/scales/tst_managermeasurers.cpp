/*
 * Checks the TManagerMeasurers singleton: its connection list, the serial option lists and the Map
 * functions that turn their ids back into settings, the catalogue of indicator types with their
 * capabilities, and the hints and recommended settings for each type and connection. The catalogue
 * is checked against IndicatorTypes, so each entry's place, name and capabilities must follow its
 * row in that table. The instance is released after every test function, so each test starts from
 * a new singleton that loads its lists on first request. English is the active language except
 * inside one test, which switches to Polish and back.
 */
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "scales/cManagerMeasurers.h"
#include "scales/drivers/uIndicatorTypes.h"
#include "support/testmain.h"

#include <QTest>

namespace {
// Lists the names in order and adds "<id N>" after any item whose id is not its 1-based position,
// so a gap or a reorder shows in the compared list. For example, ids 1 and 3 give "a", "b", "<id
// 3>".
QStringList names(const std::vector<std::unique_ptr<TItemDBBase>> &list)
{
    QStringList out;
    int expectedId = 0;
    for (const auto &item : list) {
        out << item->Name();
        if (item->Id() != ++expectedId)
            out << QStringLiteral("<id %1>").arg(item->Id());
    }
    return out;
}
} // namespace

class TestManagerMeasurers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Releasing the singleton after each test function makes the next one build a new instance,
    // and singleton and builtOnceOnFirstRequest depend on this for their load flags.
    void cleanup() { TManagerMeasurers::ReleaseInstance(); }
    void singleton();
    void connections();
    void optionLists();
    void catalogueOrderAndTexts();
    void capabilities_data();
    void capabilities();
    void builtOnceOnFirstRequest();
    void catalogueFollowsTheTypeTable_data();
    void catalogueFollowsTheTypeTable();
    void mapBaudRate_data();
    void mapBaudRate();
    void mapOthers_data();
    void mapOthers();
    void hints_data();
    void hints();
    void recommendedSettings_data();
    void recommendedSettings();
    void recommendedSettingsFollowTheLanguage();

private:
    std::unique_ptr<TFormResources> m_texts;
};

void TestManagerMeasurers::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    // Created after English is set and held for the whole test case.
    m_texts = std::make_unique<TFormResources>();
}

void TestManagerMeasurers::cleanupTestCase()
{
    m_texts.reset();
}

void TestManagerMeasurers::singleton()
{
    TManagerMeasurers *a = TManagerMeasurers::GetInstance();
    QCOMPARE(TManagerMeasurers::GetInstance(), a);
    // A new instance has loaded neither list yet.
    QVERIFY(a->ConnectionsLoadNeeded);
    QVERIFY(a->MeasurersLoadNeeded);
    QVERIFY(a->Measurers.empty());
}

void TestManagerMeasurers::connections()
{
    const auto &list = TManagerMeasurers::GetInstance()->GetConnections();
    // Connection ids 1 to 3 are the connection numbers the hint and settings tests pass: 1 for
    // COM, 2 for TCP/IP, 3 for virtual.
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE(list[0]->Id(), 1);
    QCOMPARE(list[0]->Name(), QString("Port COM"));
    QCOMPARE(list[1]->Id(), 2);
    QCOMPARE(list[1]->Name(), QString("TCP/IP"));
    QCOMPARE(list[2]->Id(), 3);
    QCOMPARE(list[2]->Name(), QString("Virtual"));
}

void TestManagerMeasurers::optionLists()
{
    TManagerMeasurers *m = TManagerMeasurers::GetInstance();
    // These ids are what the Map functions take: Custom is id 1, so 9600 is id 8 and 256000 is id
    // 16, as mapBaudRate expects.
    QCOMPARE(names(m->ListBaudRates),
             QStringList({"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400",
                          "56000", "57600", "115200", "128000", "256000"}));
    QCOMPARE(names(m->ListDataBits), QStringList({"5", "6", "7", "8"}));
    QCOMPARE(names(m->ListFlowControls), QStringList({"Hardware", "Software", "None", "Custom"}));
    QCOMPARE(names(m->ListParities), QStringList({"None", "Odd", "Even", "Mark", "Space"}));
    QCOMPARE(names(m->ListStopBits), QStringList({"1", "1.5", "2"}));
}

void TestManagerMeasurers::catalogueOrderAndTexts()
{
    const auto &list = TManagerMeasurers::GetInstance()->GetMeasurers();
    QList<int> ids;
    for (const auto &m : list)
        ids << m->Id();
    // 32 entries, not in id order; catalogueFollowsTheTypeTable checks each entry's position again
    // against the type table.
    QCOMPARE(ids, (QList<int>{4, 5, 16, 6, 7, 8, 9, 49, 10, 11, 12, 13, 14, 31, 32, 40, 41, 42, 43, 44, 45, 46,
                               47, 48, 51, 52, 37, 38, 33, 34, 35, 36}));
    QCOMPARE(list.front()->Name(), QString("Dovrel Q-310  continuous"));
    QCOMPARE(list[7]->Name(), QString("Dovrel Q-322  print mode v2"));
    QCOMPARE(list[13]->Name(), QString("Dovrel Q-360  continuous"));
    QCOMPARE(list[20]->Name(), QString("Dovrel Q-330  print mode v3"));
    QCOMPARE(list[26]->Name(), QString("Laumas WDESK-L  command mode v1"));
    QCOMPARE(list.back()->Name(), QString("Laumas WDESK-L  continuous v4"));
    for (const auto &m : list) {
        // Every name holds a double space, as between model and mode in the first entry's name.
        QVERIFY2(m->Name().contains(QLatin1String("  ")), qPrintable(m->Name()));
        QVERIFY(!m->HasAlibi());
        QVERIFY(!m->IsModified());
    }
}

void TestManagerMeasurers::capabilities_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("tare");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("fixed");
    // found says whether FindMeasurer returns an entry, and fixed is FixedPortNbr, which is -1 in
    // each row without a fixed port.
    QTest::addRow("4 TCP/IP") << 4 << true << false << false << true << -1;
    QTest::addRow("6 nothing") << 6 << true << false << false << false << -1;
    QTest::addRow("31 fixed 1") << 31 << true << false << false << false << 1;
    QTest::addRow("32 fixed 1") << 32 << true << false << false << false << 1;
    QTest::addRow("47 tare zero") << 47 << true << true << true << false << -1;
    QTest::addRow("37 zero fixed 1") << 37 << true << false << true << false << 1;
    QTest::addRow("36 fixed 1") << 36 << true << false << false << false << 1;
    // Types 2, 50 and 0 have no catalogue entry, and the manager's capability queries answer false
    // for them.
    QTest::addRow("2 has a driver but no entry") << 2 << false << false << false << false << -1;
    QTest::addRow("50 no entry") << 50 << false << false << false << false << -1;
    QTest::addRow("0 no entry") << 0 << false << false << false << false << -1;
}

void TestManagerMeasurers::capabilities()
{
    QFETCH(int, id);
    QFETCH(bool, found);
    QFETCH(bool, tare);
    QFETCH(bool, zero);
    QFETCH(bool, tcp);
    QFETCH(int, fixed);
    TManagerMeasurers *m = TManagerMeasurers::GetInstance();
    TMeasurer *entry = m->FindMeasurer(id);
    QCOMPARE(entry != nullptr, found);
    QCOMPARE(m->CanTare(id), tare);
    QCOMPARE(m->CanZero(id), zero);
    QVERIFY(!m->HasAlibi(id));
    if (entry) {
        QCOMPARE(entry->HasTcpIp(), tcp);
        QCOMPARE(entry->FixedPortNbr(), fixed);
    }
}

void TestManagerMeasurers::builtOnceOnFirstRequest()
{
    TManagerMeasurers *m = TManagerMeasurers::GetInstance();
    const TMeasurer *first = m->FindMeasurer(47);
    // FindMeasurer builds only the measurer list; the connection list has still to be loaded.
    QVERIFY(!m->MeasurersLoadNeeded);
    QVERIFY(m->ConnectionsLoadNeeded);
    QCOMPARE(m->FindMeasurer(47), first); // the same objects: the list is not rebuilt
    QCOMPARE(m->GetMeasurers().size(), size_t(32));
}

void TestManagerMeasurers::catalogueFollowsTheTypeTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("position"); // in the catalogue; -1: not offered
    int position = 0;
    // position counts only the rows offered in the catalogue, so the catalogue keeps table order
    // with the other rows left out.
    for (const TIndicatorType &row : IndicatorTypes())
        QTest::addRow("type %d", row.Id) << row.Id << (row.InCatalogue() ? position++ : -1);
}

// The catalogue, the hints and the recommended settings say what the type's row says.
void TestManagerMeasurers::catalogueFollowsTheTypeTable()
{
    QFETCH(int, id);
    QFETCH(int, position);
    const TIndicatorType *row = FindIndicatorType(id);
    QVERIFY(row);
    QCOMPARE(FindIndicatorType(id), row); // one row per type id
    int sameId = 0;
    for (const TIndicatorType &other : IndicatorTypes())
        sameId += other.Id == id ? 1 : 0;
    QCOMPARE(sameId, 1);
    TManagerMeasurers *m = TManagerMeasurers::GetInstance();
    const TMeasurer *entry = m->FindMeasurer(id);
    QCOMPARE(entry != nullptr, position >= 0);
    if (entry) {
        QCOMPARE(m->GetMeasurers().at(size_t(position)).get(), entry);
        QCOMPARE(entry->Name(), QString::fromLatin1(row->CatalogueText));
        QCOMPARE(entry->HasAlibi(), row->Caps.HasAlibi);
        QCOMPARE(entry->CanTare(), row->Caps.CanTare);
        QCOMPARE(entry->CanZero(), row->Caps.CanZero);
        QCOMPARE(entry->HasTcpIp(), row->Caps.HasTcpIp);
        QCOMPARE(entry->FixedPortNbr(), row->FixedPortNbr);
    } else {
        // Reached only through a stored type id: no capabilities, no address, no settings.
        QVERIFY(!m->CanTare(id) && !m->CanZero(id) && !m->HasAlibi(id));
    }
    for (int connection : {0, 1, 2, 3}) {
        // A hint and the row's own settings apply only on COM (1), or on TCP/IP (2) when the type
        // has TCP/IP. Connections 0 and 3 never get them.
        const bool advised = connection == 1 || (connection == 2 && row->Caps.HasTcpIp);
        const QString hint = advised && row->Hint ? *row->Hint : QString();
        QCOMPARE(m->GetMeasurerHint(id, connection), hint);
        std::vector<TItemMeasurerSetting> settings;
        m->GetRecommendedSettings(id, connection, settings);
        // Every entry starts with five capability rows. Type 4 on TCP/IP gives 5 + 2 = 7 rows,
        // type 6 on TCP/IP gives only 5, and a type with no entry gives none.
        const size_t expected = entry ? 5 + (advised ? row->Settings.size() : 0) : 0;
        QCOMPARE(settings.size(), expected);
        // Setting i comes from the row's setting i - 5, as text in the active language.
        for (size_t i = 5; i < settings.size(); ++i) {
            QCOMPARE(settings[i].Parameter, row->Settings[i - 5].Parameter.Text());
            QCOMPARE(settings[i].Value, row->Settings[i - 5].Value.Text());
            QVERIFY(!settings[i].Parameter.isEmpty());
            QVERIFY(!settings[i].Value.isEmpty());
        }
    }
}

void TestManagerMeasurers::mapBaudRate_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("rate");
    // Ids follow ListBaudRates, from 1 for Custom and 2 for 110 up to 16 for 256000. 0, 17 and -1
    // fall back to 9600.
    QTest::addRow("0") << 0 << int(TBaudRate::B9600);
    QTest::addRow("1 custom") << 1 << int(TBaudRate::Custom);
    QTest::addRow("2 110") << 2 << int(TBaudRate::B110);
    QTest::addRow("8 9600") << 8 << int(TBaudRate::B9600);
    QTest::addRow("14 115200") << 14 << int(TBaudRate::B115200);
    QTest::addRow("16 256000") << 16 << int(TBaudRate::B256000);
    QTest::addRow("17") << 17 << int(TBaudRate::B9600);
    QTest::addRow("-1") << -1 << int(TBaudRate::B9600);
}

void TestManagerMeasurers::mapBaudRate()
{
    QFETCH(int, id);
    QFETCH(int, rate);
    QCOMPARE(int(TManagerMeasurers::MapBaudRate(id)), rate);
}

void TestManagerMeasurers::mapOthers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    // Id 0 and ids past the end of a list fall back to 8 data bits, no flow control, no parity and
    // one stop bit. For example, id 4 gives one stop bit because the stop-bit list ends at 3.
    QTest::addRow("0") << 0 << int(TDataBits::Eight) << int(TFlowControl::None) << int(TParityBits::None)
                       << int(TStopBits::One);
    QTest::addRow("1") << 1 << int(TDataBits::Five) << int(TFlowControl::Hardware) << int(TParityBits::None)
                       << int(TStopBits::One);
    QTest::addRow("2") << 2 << int(TDataBits::Six) << int(TFlowControl::Software) << int(TParityBits::Odd)
                       << int(TStopBits::OneAndHalf);
    QTest::addRow("3") << 3 << int(TDataBits::Seven) << int(TFlowControl::None) << int(TParityBits::Even)
                       << int(TStopBits::Two);
    QTest::addRow("4") << 4 << int(TDataBits::Eight) << int(TFlowControl::Custom) << int(TParityBits::Mark)
                       << int(TStopBits::One);
    QTest::addRow("5") << 5 << int(TDataBits::Eight) << int(TFlowControl::None) << int(TParityBits::Space)
                       << int(TStopBits::One);
    QTest::addRow("9") << 9 << int(TDataBits::Eight) << int(TFlowControl::None) << int(TParityBits::None)
                       << int(TStopBits::One);
}

void TestManagerMeasurers::mapOthers()
{
    QFETCH(int, id);
    QFETCH(int, dataBits);
    QFETCH(int, flow);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QCOMPARE(int(TManagerMeasurers::MapDataBits(id)), dataBits);
    QCOMPARE(int(TManagerMeasurers::MapFlowControl(id)), flow);
    QCOMPARE(int(TManagerMeasurers::MapParity(id)), parity);
    QCOMPARE(int(TManagerMeasurers::MapStopBits(id)), stopBits);
}

void TestManagerMeasurers::hints_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("connection");
    QTest::addColumn<QString>("hint");
    const QString line = "Constant input data in line format";
    const QString print = "Data transmission in line format by press \"PRINT\" button";
    const QString gross = "Constant input data in line format - GROSS value only.";
    const QString net = "Constant input data in line format - NET value only.";
    const QString command = "Data transmission in line format in question/answer mode (command mode)";
    QTest::addRow("4 COM") << 4 << 1 << line;
    QTest::addRow("4 TCP") << 4 << 2 << line;
    QTest::addRow("4 virtual") << 4 << 3 << QString();
    for (int id : {5, 9, 16, 43, 44, 48, 49, 52})
        QTest::addRow("%d print", id) << id << 1 << print;
    for (int id : {6, 11, 41, 42, 46, 51})
        QTest::addRow("%d continuous", id) << id << 1 << line;
    for (int id : {7, 12, 40})
        QTest::addRow("%d gross", id) << id << 1 << gross;
    // Type 50 has no catalogue entry but still gets the net hint, since hints come from the type
    // table.
    for (int id : {8, 13, 50})
        QTest::addRow("%d net", id) << id << 1 << net;
    for (int id : {10, 14, 47})
        QTest::addRow("%d command", id) << id << 1 << command;
    // Empty hints: 45 has none, 6 has no TCP/IP, and 31 gives none on COM.
    QTest::addRow("45 COM") << 45 << 1 << QString();
    QTest::addRow("6 TCP") << 6 << 2 << QString();
    QTest::addRow("31 COM") << 31 << 1 << QString();
}

void TestManagerMeasurers::hints()
{
    QFETCH(int, id);
    QFETCH(int, connection);
    QFETCH(QString, hint);
    QCOMPARE(TManagerMeasurers::GetInstance()->GetMeasurerHint(id, connection), hint);
}

using Rows = QList<QPair<QString, QString>>;

static Rows capabilityRows(const QString &port, bool tare, bool zero, bool tcp)
{
    // The five rows that begin every entry's settings. The alibi row is always No here, matching a
    // catalogue in which no entry has an alibi.
    auto yn = [](bool v) { return v ? QString("Yes") : QString("No"); };
    return {{"Port nbr", port}, {"Alibi (DSD)", "No"}, {"Tarring", yn(tare)}, {"Zeroing", yn(zero)}, {"TCP/IP", yn(tcp)}};
}

void TestManagerMeasurers::recommendedSettings_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("connection");
    QTest::addColumn<Rows>("rows");
    const Rows none;
    // A type without an entry clears the list and leaves it empty.
    QTest::addRow("2 has no entry") << 2 << 1 << none;
    QTest::addRow("47 COM") << 47 << 1
                            << capabilityRows("default", true, true, false) + Rows{{"F2 Prt", "P ModE/Print"}};
    QTest::addRow("6 TCP: capabilities only") << 6 << 2 << capabilityRows("default", false, false, false);
    QTest::addRow("4 TCP") << 4 << 2
                           << capabilityRows("default", false, false, true)
                                  + Rows{{"Port settings", "9600 8n1"}, {"rnP", "X=2"}};
    QTest::addRow("5 COM") << 5 << 1
                           << capabilityRows("default", false, false, false)
                                  + Rows{{"Port settings", "9600 8n1"}, {"rnP", "X=8"}};
    QTest::addRow("16 COM") << 16 << 1
                            << capabilityRows("default", false, false, false)
                                   + Rows{{"Port settings", "9600 8n1"}, {"rnP", "X=4"}};
    QTest::addRow("8 COM") << 8 << 1
                           << capabilityRows("default", false, false, false)
                                  + Rows{{"Port settings", "9600 8n1"}, {"rSI 01", "04"}, {"rSI 02", "00"},
                                         {"rSI 03", "02"}, {"rSI 04", "01"}, {"rSI 06", "00"}};
    QTest::addRow("9 COM") << 9 << 1
                           << capabilityRows("default", false, false, false)
                                  + Rows{{"Port settings", "9600 8n1"}, {"rSI 01", "04"}, {"rSI 02", "00"},
                                         {"rSI 03", "00"}, {"rSI 04", "03"}, {"rSI 06", "01"}};
    QTest::addRow("12 COM") << 12 << 1
                            << capabilityRows("default", false, false, false)
                                   + Rows{{"Port settings", "9600 8n1"}, {"rSI 01", "b 9600"}, {"rSI 02", "P n81"},
                                          {"rSI 03", "F-M-1"}, {"rSI 04", "Continuous transmission"},
                                          {"rSI 05", "rPb 4"}, {"rSI 06", "E-b05"}, {"rSI 08", "ALL-P"}};
    QTest::addRow("14 COM") << 14 << 1
                            << capabilityRows("default", false, false, false)
                                   + Rows{{"Port settings", "9600 8n1"}, {"rSI 01", "b 9600"}, {"rSI 02", "P n81"},
                                          {"rSI 03", "F-M-0"}, {"rSI 04", "Command mode"},
                                          {"rSI 05", "rPb 4"}, {"rSI 06", "E-b05"}, {"rSI 08", "ALL-P"}};
    // Types with a fixed port show its number, 1, in place of default.
    QTest::addRow("31 COM") << 31 << 1 << capabilityRows("1", false, false, false) + Rows{{"USErA/SEtC", "1"}};
    QTest::addRow("38 COM") << 38 << 1
                            << capabilityRows("1", false, true, false)
                                   + Rows{{"SErIAL/RS232", "ASCII"}, {"SErIAL/RS232/ASCII", "nodU60, nod td"},
                                          {"SErIAL/RS232/ASCII/ADR", "1"}, {"SErIAL/RS232/ASCII/Delay", "0"}};
    QTest::addRow("45 COM") << 45 << 1 << capabilityRows("default", false, false, false) + Rows{{"UF-6", "232 9"}};
    QTest::addRow("40 COM: none") << 40 << 1 << capabilityRows("default", false, false, false);
    QTest::addRow("49 COM: none") << 49 << 1 << capabilityRows("default", false, false, false);
    QTest::addRow("52 virtual") << 52 << 3 << capabilityRows("default", false, false, false);
}

void TestManagerMeasurers::recommendedSettings()
{
    QFETCH(int, id);
    QFETCH(int, connection);
    QFETCH(Rows, rows);
    // The list starts with a stale row that no expected result contains, so the call must replace
    // the contents rather than append to them.
    std::vector<TItemMeasurerSetting> list{{"stale", "row"}};
    TManagerMeasurers::GetInstance()->GetRecommendedSettings(id, connection, list);
    Rows got;
    for (const auto &row : list)
        got.append({row.Parameter, row.Value});
    QCOMPARE(got, rows);
}

void TestManagerMeasurers::recommendedSettingsFollowTheLanguage()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
    std::vector<TItemMeasurerSetting> list;
    TManagerMeasurers::GetInstance()->GetRecommendedSettings(4, 1, list);
    // English is restored before any comparison, because a failed QCOMPARE returns at once and the
    // later tests expect English.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    // Row 0 is the port row, row 1 is the alibi row whose English value is No, and row 5 is the
    // first of type 4's own settings.
    QCOMPARE(list.at(0).Parameter, QString("Nr portu"));
    QCOMPARE(list.at(0).Value, QString::fromUtf8("domyślny"));
    QCOMPARE(list.at(1).Value, QString("Nie"));
    QCOMPARE(list.at(5).Parameter, QString("Ustawienia portu"));
}

TARVALO_TEST_MAIN(TestManagerMeasurers)
#include "tst_managermeasurers.moc"
