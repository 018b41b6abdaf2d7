#include "drivercases.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScaleTransmission.h"
#include "scales/drivers/uLaumasFrames.h"
#include "support/fakeclock.h"
#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/ptypair.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

// Every indicator's frames as its maker lays them out, sent over a pseudo-terminal to the
// link the driver factory makes for the indicator type, and the reading the layout gives.
// A frame is written from the layout: bytes the layout leaves open are marked, and each
// row is sent with those bytes filled in several ways, which must not change the reading.
// The same rows hold the simulated indicator to the layout: its frame for the same display
// must have the layout's bytes wherever the layout fixes them, and give the same reading.
namespace {

// In a frame: one byte the layout leaves open.
constexpr char kOpen = '~';
// In a frame: open text of any length within a line (no line break, no field separator).
constexpr char kOpenText = '`';

struct FrameRow
{
    const char *name;
    int type;
    QVariantMap setup;  // the link's state before the frame (read phase, precision)
    QByteArray request; // what the link asks with (empty: the indicator sends by itself)
    QByteArray frame;   // the indicator's bytes, open bytes marked
    IndicatorDisplay display; // what the simulated indicator shows to send this frame
    QVariantMap expect; // the reading; fields not named keep what the link held before
    bool simulated = true;    // the simulator sends this frame (false: a variant it does not send)
    bool modbusCrc = false;   // the last two bytes are the Modbus CRC of the others
    bool keepsFrame = false;  // the driver keeps the frame in its buffer until the next poll
};

IndicatorDisplay show(const char *status, const char *kind, double weight, int decimals, double tare = 0)
{
    IndicatorDisplay d;
    d.status = status;
    d.kind = kind;
    d.weight = weight;
    d.decimals = decimals;
    d.tare = tare;
    return d;
}

QByteArray open(int n)
{
    return QByteArray(n, kOpen);
}

QVariantMap weight(double gross, double net, double tare, QVariantMap more = {})
{
    more.insert(QStringLiteral("Gross"), gross);
    more.insert(QStringLiteral("Net"), net);
    more.insert(QStringLiteral("Tare"), tare);
    more.insert(QStringLiteral("DataValid"), true);
    more.insert(QStringLiteral("Overload"), false);
    return more;
}

QList<FrameRow> rows()
{
    QList<FrameRow> list;
    const QVariantMap none;

    // The Dovrel line: status, separator, kind, separator, sign, value in 8 to 14, the unit
    // and what else, CR LF.
    const QByteArray line = "ST~GS~-  12.50~~\r\n";
    const QVariantMap lineReading = weight(-12.5, -12.5, 0, {{"Stable", true}, {"ValueKind", 2}});
    const QByteArray moving = "US~NT~~ 1234.5~~\r\n";
    const QVariantMap movingReading = weight(1234.5, 1234.5, 0, {{"Stable", false}, {"ValueKind", 1}});
    const QByteArray outOfRange = "OL" + open(14) + "\r\n";
    const QVariantMap outOfRangeReading{{"Overload", true}, {"Stable", false}, {"DataValid", false}};
    struct Member
    {
        int type;
        QByteArray request;
    };
    const QList<Member> lineMembers{{4, {}},  {6, {}},  {7, {}},           {8, {}},           {11, {}},
                                    {12, {}}, {13, {}}, {41, {}},          {10, "RW\r\n"},     {14, "RW\r\n"},
                                    {5, {}},  {9, {}},  {43, {}}};
    for (const Member &m : lineMembers) {
        list.append({"stable gross, negative", m.type, none, m.request, line, show("ST", "GS", -12.5, 2), lineReading});
        list.append({"moving net", m.type, none, m.request, moving, show("US", "NT", 1234.5, 1), movingReading});
        list.append({"out of range", m.type, none, m.request, outOfRange, show("OL", "GS", 0, 0), outOfRangeReading});
    }
    // The same line read from its end: a blank or "+" sign is positive, "OL" in 12-13 or
    // as the status is out of range.
    list.append({"blank sign", 40, none, {}, "ST~NT~   12.50~~\r\n", show("ST", "NT", 12.5, 2),
                 weight(12.5, 12.5, 0, {{"Stable", true}, {"ValueKind", 1}})});
    FrameRow plus{"plus sign", 40, none, {}, "ST~NT~+  12.50~~\r\n", show("ST", "NT", 12.5, 2),
                  weight(12.5, 12.5, 0, {{"Stable", true}, {"ValueKind", 1}})};
    plus.simulated = false;
    list.append(plus);
    FrameRow mark{"OL in characters 12-13", 40, none, {}, "ST~GS~ 9999OL~~~\r\n", show("ST", "GS", 0, 0),
                  outOfRangeReading};
    mark.simulated = false;
    list.append(mark);
    list.append({"status OL", 40, none, {}, outOfRange, show("OL", "GS", 0, 0), outOfRangeReading});
    // Anchored at "kg" CR LF (Q-370) and at 18 characters (Q-340).
    list.append({"line ending kg", 46, none, {}, "ST~GS~-  12.50kg\r\n", show("ST", "GS", -12.5, 2), lineReading});
    list.append({"line of 18", 51, none, {}, "ST~NT~   12.50~~~~\r\n", show("ST", "NT", 12.5, 2),
                 weight(12.5, 12.5, 0, {{"Stable", true}, {"ValueKind", 1}})});
    // Q-360 record: "G", gross sign 5 and digits 6-11, net sign 56 and digits 57-62.
    list.append({"record of 102", 31, none, {}, "G" + open(3) + " 1250.5" + open(44) + "  250.5" + open(40),
                 show("ST", "GS", 1250.5, 1, 1000), weight(1250.5, 250.5, 1000, {{"Stable", false}})});
    // Q-370 command mode: the net read, then the tare read.
    list.append({"net reply", 47, {{"NextRead", 0}}, "\\N\r\n", "   1234.5kg~NET\r\n", show("ST", "NT", 1234.5, 1),
                 weight(1235.5, 1234.5, 1, {{"NextRead", 1}, {"Stable", false}})});
    list.append({"tare reply", 47, {{"NextRead", 1}}, "\\T\r\n", "     12.5kg`\r\n", show("ST", "NT", 0, 1, 12.5),
                 weight(18.5, 6, 12.5, {{"NextRead", 0}, {"Stable", false}})});

    // Dovrel printouts. Where a ticket takes the tare as gross - net, the character after
    // a value field is the blank before its unit: a digit there is a value wider than its
    // field, which is no reading.
    const QVariantMap printed = weight(1250.5, 250.5, 1000, {{"Stable", true}});
    for (int type : {16, 45})
        list.append({"ticket of 69", type, none, {},
                     open(17) + "     1250.50" + open(5) + "     1000.00" + open(5) + "      250.50" + open(6),
                     show("ST", "GS", 1250.5, 2, 1000), printed});
    list.append({"line of 12", 44, none, {}, "  1250.5~~~\n", show("ST", "GS", 1250.5, 1),
                 weight(1250.5, 1250.5, 0, {{"Stable", true}})});
    list.append({"block of 9 lines", 49, none, {},
                 "FR`\r\n`\r\n`\r\n`\r\n   250.50\r\n  1250.50\r\n`\r\n`\r\n`\r\n", show("ST", "GS", 1250.5, 2, 1000),
                 printed});
    list.append({"ticket with kg NET", 48, none, {}, "NO`\r\n`\r\n`\r\n  250.50 kg NET\r\n",
                 show("ST", "GS", 250.5, 2), weight(250.5, 250.5, 0, {{"Stable", true}})});
    list.append({"block of 7 lines", 52, none, {},
                 "TI`\r\n~~  1250.50 `\r\n`\r\n~~   250.50 `\r\n`\r\n`\r\n`\r\n", show("ST", "GS", 1250.5, 2, 1000),
                 printed});
    list.append({"record of 120", 32, none, {}, "NO." + open(13) + " 1250.5 " + open(43) + "  250.5 " + open(45),
                 show("ST", "GS", 1250.5, 1, 1000), printed});

    // Rinstrum R320: the status register, then the net register.
    list.append({"status at rest", 15, {{"ReadPhase", 0}}, "20050021:\n\r", open(15) + "00" + open(5) + "\n",
                 show("ST", "GS", 0, 0), {{"ReadPhase", 1}}});
    list.append({"net value", 15, {{"ReadPhase", 1}}, "20050027:\n\r", open(9) + " 1234.5" + open(3) + "N~\n",
                 show("ST", "NT", 1234.5, 1), weight(1235.5, 1234.5, 1, {{"ReadPhase", 2}})});
    // Rinstrum R420 at address 0: the gross register.
    list.append({"gross value", 2, {{"ReadPhase", 0}}, "20050026;", open(9) + " 1234.5" + open(4) + "G" + open(2),
                 show("ST", "GS", 1234.5, 1), weight(1234.5, 1233.5, 1, {{"ReadPhase", 1}})});
    // Rinstrum continuous: STX, sign, seven digits, status, ETX.
    list.append({"net frame", 22, none, {}, "\x02  1234.5N\x03", show("ST", "NT", 1234.5, 1),
                 weight(1234.5, 1234.5, 0, {{"Stable", true}, {"ValueKind", 1}})});

    // Brannholt W92 at address 0: the gross tag.
    list.append({"gross reply", 17, {{"NextRead", 0}}, "<GB0>", "  1234.5<GB>", show("ST", "GS", 1234.5, 1),
                 weight(1234.5, 1233.5, 1, {{"NextRead", 1}})});
    // Brannholt display: STX, value 2-7, status 13, kind 18, CR LF EOT.
    list.append({"net frame", 18, none, {}, "\x02" "1234.5" + open(5) + "&" + open(4) + "1~\r\n\x04",
                 show("ST", "NT", 1234.5, 1), weight(1234.5, 1234.5, 0, {{"ValueKind", 1}})});

    // IT3000: the reply to "<RM>" with gross, tare and net.
    list.append({"weights at rest", 19, none, "<RM>",
                 "<~~0" + open(19) + "  1250.5  1000.0   250.5~\r\n", show("ST", "GS", 1250.5, 1, 1000),
                 weight(1250.5, 250.5, 1000, {{"Stable", true}})});
    // IT3000 continuous: status 1-2, weight 3-12, 17 characters.
    list.append({"record", 20, none, {}, "~~    1234.5" + open(4) + "\n", show("ST", "GS", 1234.5, 1),
                 weight(1234.5, 1234.5, 0, {{"Stable", true}})});
    // Toledo: STX, status A, B (gross, positive, in range, at rest), C, weight, tare, two more.
    list.append({"gross frame", 21, none, {}, "\x02~\x20~1250.51000.0~~", show("ST", "GS", 1250.5, 1, 1000),
                 weight(1250.5, 250.5, 1000, {{"Stable", true}})});

    // IHG TMI: status 1-2, kind 4-5, sign 7, digits 8-14, 18 characters.
    list.append({"net reply", 24, none, "R\n\r", "ST~NT~-  12.50~~~~", show("ST", "NT", -12.5, 2),
                 weight(-12.5, -12.5, 0, {{"Stable", false}, {"ValueKind", 1}})});
    list.append({"net record", 23, none, {}, "ST~NT~-  12.50~~~~", show("ST", "NT", -12.5, 2),
                 weight(-12.5, -12.5, 0, {{"Stable", true}, {"ValueKind", 1}})});
    // Caisun: STX, two bytes not read, the digits of 012.50 reversed in 4-9, the status
    // (stable) in 10, the rest not read (its checksum is not verified).
    list.append({"net reply 12.5", 25, {{"ReadPhase", 0}}, QByteArray("\x02RDN\x00\xE4\r", 7),
                 "\x02~~05.210\x40~~", show("ST", "NT", 12.5, 2),
                 weight(13.5, 12.5, 1, {{"ReadPhase", 1}, {"Stable", false}})});
    list.append({"tare reply", 25, {{"ReadPhase", 1}}, QByteArray("\x02RDT\x00\xEA\r", 7), "\x02~~0.0010\x40~~",
                 show("ST", "NT", 0, 1, 100), weight(106, 6, 100, {{"ReadPhase", 0}, {"Stable", false}})});
    FrameRow record{"record", 26, none, {}, "~ 1234.5", show("ST", "GS", 1234.5, 1),
                    weight(1234.5, 1234.5, 0, {{"Stable", false}})};
    record.keepsFrame = true;
    list.append(record);

    // TScale BWS-M: sign 6 and digits 7-13, 17 characters ending with LF.
    list.append({"net reply", 27, none, "R", "ST~NT-  12.50~~~\n", show("ST", "NT", -12.5, 2),
                 weight(-12.5, -12.5, 0, {{"Stable", false}, {"ValueKind", 1}})});
    // BWS-M continuous and Satis format 1: sign 7, digits 8-14, LF at 18.
    for (int type : {28, 29})
        list.append({"gross record", type, none, {}, "ST~GS~-  12.50~~~\n", show("ST", "GS", -12.5, 2),
                     weight(-12.5, -12.5, 0, {{"Stable", false}, {"ValueKind", 2}})});
    // Satis format 2: the value in 1-8, LF at 12.
    for (int type : {30, 42})
        list.append({"value record", type, none, {}, "  -12.50~~~\n", show("ST", "GS", -12.5, 2),
                     weight(-12.5, -12.5, 0, {{"Stable", false}})});

    // Laumas WDESK-L continuous strings.
    const QVariantMap p2{{"Precision", 2}};
    const QVariantMap laumas = weight(12.34, 12.34, 0, {{"Stable", false}, {"ValueKind", 2}});
    list.append({"version 1", 33, p2, {}, "  1234\r\n", show("ST", "GS", 12.34, 2), laumas});
    list.append({"version 2", 34, p2, {}, "&~  1234" + open(11), show("ST", "GS", 12.34, 2), laumas});
    list.append({"version 3", 35, p2, {}, "&" + open(7) + "~  1234" + open(4), show("ST", "GS", 12.34, 2), laumas});
    list.append({"version 4", 36, p2, {}, "&" + open(7) + "~ 12.34" + open(4), show("ST", "GS", 12.34, 2), laumas});
    // Command mode 1: Modbus registers (net shown, stable; gross 12345, net 12000, code 7).
    FrameRow registers{"registers", 37, none, QByteArray::fromHex("010300060008A40D"),
                       QByteArray::fromHex("0103100C00000030390000 2EE0") + open(5) + QByteArray::fromHex("07") + open(2),
                       show("ST", "NT", 1200, 1, 34.5),
                       weight(1234.5, 1200, 34.5, {{"Stable", true}, {"ValueKind", 1}, {"Precision", 1}})};
    registers.modbusCrc = true;
    list.append(registers);
    // Command mode 2: the decimals reply "&0120000" CR, then the weight "&01  1234t000" CR.
    list.append({"decimals reply", 38, {{"ReadPhase", 0}}, "$01D45\r", "&~~2~~~~\r", show("ST", "GS", 12.34, 2),
                 {{"Precision", 2}, {"ReadPhase", 2}}});
    list.append({"gross weight reply", 38, {{"ReadPhase", 2}, {"Precision", 2}}, "$01n6F\r", "&~~  1234t~~~\r",
                 show("ST", "GS", 12.34, 2), weight(12.34, 6, 6.34, {{"ReadPhase", 1}, {"Stable", false}})});
    list.append({"net weight reply", 38, {{"ReadPhase", 1}, {"Precision", 2}}, "$01n6F\r", "&~~  1234n~~~\r",
                 show("ST", "NT", 12.34, 2), weight(12.34, 12.34, 1, {{"ReadPhase", 0}, {"Stable", false}})});

    // Axis print line: "-" in 1, weight 3-10, CR LF in 15-16.
    list.append({"negative line", 39, none, {}, "-~  1234.5~~~~\r\n", show("ST", "GS", -1234.5, 1),
                 weight(-1234.5, -1234.5, 0, {{"Stable", true}, {"ValueKind", 1}})});
    // Crane record: "Crane" and the crane number, seven fields not read, the load.
    list.append({"crane record", 50, none, {}, "Crane 1,`,`,`,`,`,`,`,1234.5\r\n", show("ST", "GS", 1234.5, 1),
                 weight(1234.5, 1234.5, 0, {{"Stable", false}, {"ValueKind", 1}})});
    return list;
}

// The frame with its open bytes filled: one pattern of filling per variant.
QByteArray fill(const QByteArray &frame, int variant, bool modbusCrc)
{
    static const QByteArray fillers[] = {"0", " ", "*", QByteArray(1, '\0'), "\xA7", QByteArray("0 *\0\xA7x", 6)};
    const QByteArray &f = fillers[variant];
    QByteArray out;
    int k = 0;
    for (const char c : frame) {
        const int n = c == kOpen ? 1 : c == kOpenText ? 3 : 0;
        if (n == 0) {
            out += c;
            continue;
        }
        for (int i = 0; i < n; ++i)
            out += f.at(k++ % f.size());
    }
    if (modbusCrc)
        out = LaumasFrames::WithModbusCrc(out.left(out.size() - 2));
    return out;
}

constexpr int kVariants = 6;

// Whether the simulated bytes have the layout's bytes wherever the layout fixes them.
bool followsLayout(const QByteArray &frame, const QByteArray &bytes, bool modbusCrc)
{
    QString pattern;
    const QByteArray fixedPart = modbusCrc ? frame.left(frame.size() - 2) : frame;
    for (const char c : fixedPart) {
        if (c == kOpen)
            pattern += QStringLiteral("[\\x{0}-\\x{ff}]");
        else if (c == kOpenText)
            pattern += QStringLiteral("[^\\r\\n,]*");
        else
            pattern += QStringLiteral("\\x{%1}").arg(quint8(c), 0, 16);
    }
    if (modbusCrc)
        pattern += QStringLiteral("[\\x{0}-\\x{ff}]{2}");
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(QString::fromLatin1(bytes)).hasMatch()
        && (!modbusCrc || LaumasFrames::ModbusCrcHolds(bytes));
}

QByteArray simulatorBytes(const FrameRow &row, bool *answers)
{
    const IndicatorProtocol *p = findIndicatorProtocol(row.type);
    *answers = false;
    if (!p)
        return {};
    if (row.request.isEmpty()) {
        *answers = p->mode != IndicatorProtocol::Mode::Command;
        return p->frame(row.display, false);
    }
    for (const IndicatorProtocol::Answer &a : p->answers) {
        if (a.request == row.request) {
            *answers = true;
            return a.reply(row.display);
        }
    }
    if (!p->requests.contains(row.request))
        return {};
    *answers = true;
    return p->answer ? p->answer(row.display, row.request, false) : p->frame(row.display, false);
}

QString printable(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" ,.-+:;<>&$_~`"));
}

} // namespace

class TestIndicatorFrames : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void asLaidOut_data();
    void asLaidOut();
    void onePressOneReading_data();
    void onePressOneReading();

private:
    // A scale of the type on the station's end of a fresh pseudo-terminal pair, its link
    // opened, the simulator on the indicator's end.
    TTransmission *openLink(int type);

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ManualLinkTimers> m_timers;
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    std::unique_ptr<TScale> m_scale;
    std::unique_ptr<TManagerScaleTransmission> m_factory;
    int m_events = 0;
};

void TestIndicatorFrames::init()
{
    m_clock = std::make_unique<FakeClock>();
    m_timers = std::make_unique<ManualLinkTimers>();
    m_data = std::make_unique<TestDataDir>(); // the crane indicator writes its log there
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY2(m_indicator->openSerial(m_pty->indicatorPath()), qPrintable(m_indicator->errorString()));
    m_events = 0;
}

void TestIndicatorFrames::cleanup()
{
    m_factory.reset();
    m_scale.reset();
    m_indicator.reset();
    m_pty.reset();
    m_data.reset();
    m_timers.reset();
    m_clock.reset();
}

TTransmission *TestIndicatorFrames::openLink(int type)
{
    m_scale = std::make_unique<TScale>();
    m_scale->SetID(7);
    m_scale->SetIdMeasurer(type);
    m_scale->SetIdMeasurerConnection(1);
    m_scale->SetPortCom(m_pty->stationPath());
    m_factory = std::make_unique<TManagerScaleTransmission>(m_scale.get());
    TTransmission *link = m_factory->Transmission.get();
    if (!link)
        return nullptr;
    link->OnData = [this] { ++m_events; };
    if (!link->Open())
        return nullptr;
    return link;
}

void TestIndicatorFrames::asLaidOut_data()
{
    QTest::addColumn<int>("row");
    const QList<FrameRow> all = rows();
    for (int i = 0; i < all.size(); ++i)
        QTest::addRow("type %d: %s", all.at(i).type, all.at(i).name) << i;
}

void TestIndicatorFrames::asLaidOut()
{
    QFETCH(int, row);
    const FrameRow r = rows().at(row);
    QList<QByteArray> sent;
    for (int v = 0; v < kVariants; ++v) {
        const QByteArray bytes = fill(r.frame, v, r.modbusCrc);
        if (!sent.contains(bytes))
            sent << bytes;
    }
    if (r.simulated) {
        bool answers = false;
        const QByteArray simulated = simulatorBytes(r, &answers);
        QVERIFY2(answers, "the simulator does not send this frame for the driver's request");
        QVERIFY2(followsLayout(r.frame, simulated, r.modbusCrc),
                 qPrintable(QStringLiteral("the simulator sends %1").arg(printable(simulated))));
        if (!sent.contains(simulated))
            sent << simulated;
    }

    TTransmission *link = openLink(r.type);
    QVERIFY(link);
    QVariantMap expected = DriverCases::defaults();
    expected.remove(QStringLiteral("Buffer"));
    for (auto it = r.expect.begin(); it != r.expect.end(); ++it)
        expected.insert(it.key(), it.value());
    for (const QByteArray &bytes : sent) {
        const QString what = printable(bytes);
        DriverCases::prime(*link);
        DriverCases::setUp(*link, r.setup);
        link->Buffer.clear();
        m_indicator->clearReplies();
        m_indicator->clearReceived();
        m_events = 0;
        if (r.request.isEmpty()) {
            QVERIFY(m_indicator->send(bytes));
        } else {
            m_indicator->setReply(r.request, bytes);
            QVERIFY(link->Poll());
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_events > 0, qPrintable(what), 10000);
        QCOMPARE(m_indicator->received(), r.request);
        // Nothing more comes of the frame.
        QTest::qWait(20);
        QVERIFY2(m_events == 1, qPrintable(what));
        QVERIFY(link->Online);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QVariant got = DriverCases::field(*link, it.key());
            const QString message = QStringLiteral("%1: %2, expected %3 for %4")
                                        .arg(it.key(), got.toString(), it.value().toString(), what);
            if (it.value().typeId() == QMetaType::Double)
                QVERIFY2(std::fabs(got.toDouble() - it.value().toDouble()) < 1e-9, qPrintable(message));
            else
                QVERIFY2(got.toString() == it.value().toString(), qPrintable(message));
        }
        if (r.keepsFrame)
            QCOMPARE(link->Buffer, bytes);
    }
}

void TestIndicatorFrames::onePressOneReading_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("presses");
    QTest::addColumn<double>("weight");
    // Two presses in one read: the line-frame print drivers keep the first line and drop
    // the rest; the Axis driver takes the line that ends at the last LF.
    const QByteArray first = "ST,GS, 1250.00kg\r\n";
    const QByteArray second = "ST,GS, 1300.00kg\r\n";
    for (int type : {5, 9, 43})
        QTest::addRow("type %d", type) << type << first + second << 1250.0;
    QTest::addRow("type %d, a second line cut off", 5) << 5 << first + second.left(9) << 1250.0;
    QTest::addRow("type 39") << 39 << QByteArray("    1250.0kg  \r\n    1300.0kg  \r\n") << 1300.0;
}

void TestIndicatorFrames::onePressOneReading()
{
    QFETCH(int, type);
    QFETCH(QByteArray, presses);
    QFETCH(double, weight);
    TTransmission *link = openLink(type);
    QVERIFY(link);
    QVERIFY(link->PrintMode);
    QVERIFY(m_indicator->send(presses));
    QTRY_VERIFY_WITH_TIMEOUT(m_events > 0, 10000);
    QTest::qWait(50);
    QCOMPARE(m_events, 1);
    QCOMPARE(link->Gross, weight);
    QVERIFY(link->Buffer.isEmpty());
    // The next press is read on its own.
    QVERIFY(m_indicator->send(type == 39 ? QByteArray("    1400.0kg  \r\n") : QByteArray("ST,GS, 1400.00kg\r\n")));
    QTRY_COMPARE_WITH_TIMEOUT(m_events, 2, 10000);
    QCOMPARE(link->Gross, 1400.0);
}

TARVALO_TEST_MAIN(TestIndicatorFrames)
#include "tst_indicatorframes.moc"
