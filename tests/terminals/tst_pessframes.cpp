/*
 * Checks byte for byte the frames sent to the operator panel and the 38-byte records built for it,
 * comparing each against expected hex written out in data-driven rows. Fixed frames and frames
 * picked by state number come from PessFrames and TPessLCD. Text frames are checked after driving
 * a panel through a card reply and a product number reply, with handlers that supply the names.
 * Product, terminator, start screen and backlight records come from TManagerPessLCD and pass
 * through sent() to get their checksum before comparison, and BCD packing is checked both ways.
 */
#include "core/uFrmResource.h"
#include "support/testmain.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/uPessFrames.h"
#include "terminals/vqkPessLCD.h"

#include <QTest>

namespace {
// Lets expected bytes be written as spaced hex pairs; the spaces are stripped before decoding, so
// "10 F1" gives the two bytes 0x10 and 0xF1.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A reply of the panel with status 0.
QByteArray reply(const QByteArray &data)
{
    // Builds the header 10 00, a length byte counting only the data, the data itself and a
    // trailing zero that holds the place of the checksum.
    QByteArray frame = QByteArray::fromHex("1000") + char(data.size()) + data + '\0';
    PessFrames::SetChecksum(frame);
    return frame;
}

// A 38-byte record with the checksum computed as the panel's send step does.
QByteArray sent(QByteArray record)
{
    // The record is taken by value, so the caller's bytes are left as they were; sizes stay at 38
    // afterwards, so the checksum goes into the last byte rather than being appended.
    PessFrames::SetChecksum(record);
    return record;
}
} // namespace

// The frames and records of the operator panel, byte for byte.
class TestPessFrames : public QObject
{
    Q_OBJECT
private slots:
    void fixedFrames_data();
    void fixedFrames();
    void framesOfStates_data();
    void framesOfStates();
    void textFrames_data();
    void textFrames();
    void textFrameLayout();
    void productRecords_data();
    void productRecords();
    void terminatorRecord_data();
    void terminatorRecord();
    void startScreenRecords_data();
    void startScreenRecords();
    void backlightRecord_data();
    void backlightRecord();
    void bcd_data();
    void bcd();
};

void TestPessFrames::fixedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // Each expected last byte is the low byte of the sum of all bytes before it: 10+F1+00 = 101,
    // kept as 01; 10+20+02+03+00 = 35.
    QTest::newRow("initialise") << PessFrames::Initialise() << hex("10 F1 00 01");
    QTest::newRow("poll") << PessFrames::Poll() << hex("10 20 02 03 00 35");
    QTest::newRow("prepare display") << PessFrames::PrepareDisplay() << hex("10 22 01 00 33");
    QTest::newRow("key query") << PessFrames::KeyQuery() << hex("10 21 01 00 32");
    QTest::newRow("read card") << PessFrames::ReadCard() << hex("10 25 00 35");
    // The two number lists differ only in the list byte, 01 or 02, so their checksums differ by
    // one, 49 and 4A.
    QTest::newRow("first number list") << PessFrames::FirstNumberList() << hex("10 26 04 00 0F FF 01 49");
    QTest::newRow("second number list") << PessFrames::SecondNumberList() << hex("10 26 04 00 0F FF 02 4A");
    QTest::newRow("start number entry") << PessFrames::StartNumberEntry() << hex("10 20 02 02 00 34");
    QTest::newRow("read number") << PessFrames::ReadNumber() << hex("10 20 00 30");
    QTest::newRow("end of product records") << PessFrames::EndOfProductRecords() << hex("10 26 00 36");
    QTest::newRow("restore screen") << PessFrames::RestoreScreen()
                                    << hex("10 26 0C 00 01 00 01 01 40 02 01 80 03 01 C0 CC");
    // Fixed records carry twenty 0x2D bytes, then FF and eleven zeros; the record number follows
    // the length byte 22 (34), and raising it from 4 to 8 raises the checksum from E0 to E4.
    const QByteArray dashes = QByteArray(20, '\x2D');
    QTest::newRow("fixed record 4") << PessFrames::FixedRecord(4)
                                    << hex("10 26 22 04 01") + dashes + hex("FF") + QByteArray(11, '\0') + hex("E0");
    QTest::newRow("fixed record 8") << PessFrames::FixedRecord(8)
                                    << hex("10 26 22 08 01") + dashes + hex("FF") + QByteArray(11, '\0') + hex("E4");
}

void TestPessFrames::fixedFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing spaced hex text makes a failing row print readable bytes; the frame's own checksum
    // is then verified as well.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    QVERIFY(PessFrames::ChecksumMatches(frame));
}

void TestPessFrames::framesOfStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray poll = hex("10 20 02 03 00 35");
    // Each of these states sends the same poll frame.
    for (int s : {1, 2, 9, 16, 19, 25, 31, 34})
        QTest::addRow("state %d: poll", s) << s << poll;
    QTest::newRow("state 0: initialise") << 0 << hex("10 F1 00 01");
    QTest::newRow("state 3: prepare display") << 3 << hex("10 22 01 00 33");
    QTest::newRow("state 23: prepare display") << 23 << hex("10 22 01 00 33");
    QTest::newRow("state 5: read card") << 5 << hex("10 25 00 35");
    QTest::newRow("state 11: key query") << 11 << hex("10 21 01 00 32");
    QTest::newRow("state 12: first list") << 12 << hex("10 26 04 00 0F FF 01 49");
    QTest::newRow("state 13: second list") << 13 << hex("10 26 04 00 0F FF 02 4A");
    QTest::newRow("state 14: start number entry") << 14 << hex("10 20 02 02 00 34");
    QTest::newRow("state 15: read number") << 15 << hex("10 20 00 30");
    QTest::newRow("state 24: restore screen") << 24 << hex("10 26 0C 00 01 00 01 01 40 02 01 80 03 01 C0 CC");
    QTest::newRow("state 28: end of product records") << 28 << hex("10 26 00 36");
    // States 29 and 30 are compared with the builder's own output, so these rows check only which
    // record number each state picks; fixedFrames covers the bytes.
    QTest::newRow("state 29: fixed record 4") << 29 << PessFrames::FixedRecord(4);
    QTest::newRow("state 30: fixed record 8") << 30 << PessFrames::FixedRecord(8);
}

void TestPessFrames::framesOfStates()
{
    QFETCH(int, state);
    QFETCH(QByteArray, expected);
    TPessLCD panel;
    // A fresh panel is used for each row, and FrameOfState takes the state as a byte with no prior
    // traffic.
    QCOMPARE(panel.FrameOfState(quint8(state)).toHex(' '), expected.toHex(' '));
}

void TestPessFrames::textFrames_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("idWeighing");
    QTest::addColumn<QStringList>("lines");
    const QString blank(20, QLatin1Char(' '));
    // pad cuts or fills to exactly 20 characters, the width of one display line.
    const auto pad = [](const QString &s) { return s.leftJustified(20, QLatin1Char(' '), true); };
    QTest::newRow("4 prompt") << 4 << 1 << 0
                              << QStringList{pad("    Aby wykonac    "), pad("      wazenie      "),
                                             pad("    zbliz karte    "), pad("    do czytnika    ")};
    QTest::newRow("6 card ok") << 6 << 0 << 0
                               << QStringList{pad("      Karta OK      "), pad("Uzytkownik"), pad("Zolkiewski"),
                                              pad("Lukasz")};
    QTest::newRow("7 user inactive") << 7 << 0 << 0
                                     << QStringList{pad("Uzytkownik"), pad("Zolkiewski"), pad("Lukasz"),
                                                    pad("jest nieaktywny")};
    QTest::newRow("8 card unknown") << 8 << 0 << 0
                                    << QStringList{blank, pad(" Karta nie zostala "), pad("     przypisana     "), blank};
    QTest::newRow("10 tare question") << 10 << 1 << 0
                                      << QStringList{blank, pad("     Czy chcesz     "), pad(" wykonac tarowanie? "), blank};
    QTest::newRow("10 weighing question") << 10 << 2 << 0
                                          << QStringList{blank, pad("     Czy chcesz     "), pad("  wykonac wazenie?  "),
                                                         blank};
    // The product name, 25 characters after folding, is cut to its first 20.
    QTest::newRow("17 product inactive, name cut to 20")
        << 17 << 3 << 0 << QStringList{pad("Produkt"), pad("Zwir plukany frakcja"), pad("jest nieaktywny"), blank};
    QTest::newRow("18 no product") << 18 << 3 << 0
                                   << QStringList{blank, pad("Brak produktu"), pad("o wybranym numerze"), blank};
    QTest::newRow("20 waiting") << 20 << 2 << 0
                                << QStringList{blank, pad("  Trwa oczekiwanie  "), pad(" na stabilny pomiar "), blank};
    QTest::newRow("21 failed") << 21 << 2 << 0
                               << QStringList{blank, pad("  Podczas pomiaru  "), pad("   wystapil blad!   "), blank};
    // With IdWeighing set, state 21 shows the result: mode 1 shows only the tare, mode 4 shows
    // gross, tare and net; with IdWeighing 0 and mode 2 it reports the failure.
    QTest::newRow("21 tare ok") << 21 << 1 << 7
                                << QStringList{pad("    Tarowanie OK    "), blank, pad("Tara:   8420.5"), blank};
    QTest::newRow("21 weighing ok") << 21 << 4 << 7
                                    << QStringList{pad("     Wazenie OK     "), pad("Brutto: 31250"),
                                                   pad("Tara:   8420.5"), pad("Netto:  22829.5")};
    QTest::newRow("22 no indicator") << 22 << 1 << 0
                                     << QStringList{blank, pad("  Brak polaczenia  "), pad("z miernikiem wagowym"), blank};
    QTest::newRow("26 upload notice") << 26 << 0 << 0
                                      << QStringList{blank, pad("  Prosze czekac...  "), pad(" Trwa aktualizacja "), blank};
    QTest::newRow("32 upload notice") << 32 << 0 << 0
                                      << QStringList{blank, pad("  Prosze czekac...  "), pad(" Trwa aktualizacja "), blank};
}

void TestPessFrames::textFrames()
{
    QFETCH(int, state);
    QFETCH(int, mode);
    QFETCH(int, idWeighing);
    QFETCH(QStringList, lines);
    TPessLCD panel;
    panel.SetMode(mode);
    // What the handlers fill: a card user and a product with Polish letters.
    TCardUser user;
    // Polish letters are given so the rows can show that text frames fold them to plain letters.
    user.SetSurname(QStringLiteral("Żółkiewski"));
    user.SetFirstName(QStringLiteral("Łukasz"));
    // The card handler copies the user in and returns 1; with it the card reply leads to stCardOk.
    panel.OnCardRead = [&user](const QString &, TCardUser &target) {
        target.CopyFrom(user);
        return 1;
    };
    // The product handler fills the name and returns -1, which the number reply below turns into
    // stProductInactive.
    panel.OnProductNumber = [](int, TItemLCD &item) {
        item.SetName(QStringLiteral("Żwir płukany frakcja 8-16"));
        return -1;
    };
    panel.SetState(TPessLCD::stReadCard);
    // Five data bytes stand for the card; the status 0 and the checksum come from reply().
    panel.ReceiveBytes(reply(QByteArray::fromHex("1234567890")));
    QCOMPARE(panel.State(), quint8(TPessLCD::stCardOk));
    panel.SetState(TPessLCD::stReadNumber);
    panel.ReceiveBytes(reply(QByteArray::fromHex("00002304")));
    QCOMPARE(panel.State(), quint8(TPessLCD::stProductInactive));
    // Mode is set again after the two replies, so the row's mode is the one in force when
    // ShowWeighingResult and FrameOfState run.
    panel.SetMode(mode);
    TWeighingLCD result;
    result.IdWeighing = idWeighing;
    result.ValueGross = 31250;
    result.ValueTare = 8420.5;
    result.ValueNet = 22829.5;
    panel.ShowWeighingResult(result);

    const QByteArray frame = panel.FrameOfState(quint8(state));
    // Every text frame is 93 bytes: 4 header bytes, four lines of 22 bytes and the checksum.
    QCOMPARE(frame.size(), 93);
    QVERIFY(PessFrames::ChecksumMatches(frame));
    QStringList shown;
    for (int line = 0; line < 4; ++line)
        shown.append(QString::fromLatin1(frame.mid(4 + 22 * line, 20)));
    QCOMPARE(shown, lines);
}

void TestPessFrames::textFrameLayout()
{
    const QByteArray frame = PessFrames::TextFrame({QStringLiteral("Źdźbło"), QString(), QStringLiteral("€ 5"),
                                                    QStringLiteral("中 x")});
    // Length byte 59 is 89: the 00 after it plus 4 × 22 line bytes.
    QCOMPARE(frame.left(4).toHex(' '), QByteArray("10 29 59 00"));
    QCOMPARE(frame.mid(24, 2).toHex(' '), QByteArray("ff 40"));
    QCOMPARE(frame.mid(46, 2).toHex(' '), QByteArray("ff 80"));
    QCOMPARE(frame.mid(68, 2).toHex(' '), QByteArray("ff c0"));
    QCOMPARE(frame.mid(90, 2).toHex(' '), QByteArray("ff ff"));
    // Polish letters are folded; what CP1250 holds is kept; what it cannot hold is "?".
    QCOMPARE(frame.mid(4, 20), QByteArray("Zdzblo") + QByteArray(14, ' '));
    QCOMPARE(frame.mid(26, 20), QByteArray(20, ' '));
    // The euro sign is kept as CP1250 byte 0x80, and the character CP1250 lacks becomes a single
    // "?", followed by padding.
    QCOMPARE(frame.mid(48, 20), QByteArray("\x80 5") + QByteArray(17, ' '));
    QCOMPARE(frame.mid(70, 20), QByteArray("? x") + QByteArray(17, ' '));
    // Checksum over the whole frame equals its last byte, so Checksum leaves out the byte it
    // fills.
    QCOMPARE(quint8(frame.back()), PessFrames::Checksum(frame));
}

void TestPessFrames::productRecords_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("expected");
    // Record layout: 5 head bytes, 14 name bytes, FF, 13 zeros, 4 tail bytes and a zero for the
    // checksum, 38 bytes in all.
    const auto record = [](const char *head, const QByteArray &name, const char *tail) {
        QByteArray r = hex(head) + name + hex("FF") + QByteArray(13, '\0') + hex(tail);
        r.append('\0');
        return sent(r);
    };
    // Number 423 is stored as BCD pairs, low pair first (23, then 04), followed by the mask byte
    // 01.
    QTest::newRow("first item, number 423")
        << 0 << "Piasek" << 423 << 1 << record("10 26 22 00 00", "Piasek        ", "23 04 01 00");
    // Index 100 gives head bytes 00 01: the index is split into index mod 100 and index / 100;
    // number 150 packs to 50 01.
    QTest::newRow("index 100") << 100 << "Zwir" << 150 << 2 << record("10 26 22 00 01", "Zwir          ", "50 01 02 00");
    // 254 splits into 54, written in binary as 0x36, and 2; 999 packs to 99 09, and mask 128 is
    // 80.
    QTest::newRow("index 254, last list") << 254 << "Kruszywo" << 999 << 128
                                          << record("10 26 22 36 02", "Kruszywo      ", "99 09 80 00");
    QTest::newRow("name of 5 characters") << 3 << "Glina" << 100 << 4
                                          << record("10 26 22 03 00", "Glina         ", "00 01 04 00");
    // Names longer than 14 characters are cut to 14.
    QTest::newRow("name of 20 characters cut to 14")
        << 7 << "Mieszanka betonowa C" << 777 << 8 << record("10 26 22 07 00", "Mieszanka beto", "77 07 08 00");
    // Unlike text frames, product records keep Polish letters as CP1250 bytes, e.g. Ż as AF and ł
    // as B3.
    QTest::newRow("Polish letters in CP1250") << 1 << "Żwir łamany" << 101 << 1
                                              << record("10 26 22 01 00", "\xAFwir \xB3" "amany   ", "01 01 01 00");
}

void TestPessFrames::productRecords()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(int, mask);
    QFETCH(QByteArray, expected);
    // Built without a checksum and then passed through sent(), as the manager's send step does.
    const QByteArray record = sent(TManagerPessLCD::ProductRecord(index, name, number, quint8(mask)));
    QCOMPARE(record.size(), 38);
    QCOMPARE(record.toHex(' '), expected.toHex(' '));
}

void TestPessFrames::terminatorRecord_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("five records") << 5 << hex("10 26 22 05 00");
    QTest::newRow("none") << 0 << hex("10 26 22 00 00");
    // 255 splits into 55 (0x37) and 2, in the same way as product indexes.
    QTest::newRow("255 records") << 255 << hex("10 26 22 37 02");
}

void TestPessFrames::terminatorRecord()
{
    QFETCH(int, count);
    QFETCH(QByteArray, head);
    const QByteArray record = sent(TManagerPessLCD::TerminatorRecord(count));
    QCOMPARE(record.size(), 38);
    QCOMPARE(record.left(5).toHex(' '), head.toHex(' '));
    // A terminator carries 32 bytes of FF in place of the name, mask and number.
    QCOMPARE(record.mid(5, 32), QByteArray(32, '\xFF'));
    QCOMPARE(quint8(record.back()), PessFrames::Checksum(record));
}

void TestPessFrames::startScreenRecords_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("short line") << 0 << "Witamy" << QByteArray("Witamy              ");
    // Start screen lines are cut to 20 characters, not 14 as product names are.
    QTest::newRow("25 characters cut to 20") << 1 << "Waga samochodowa numer 1" << QByteArray("Waga samochodowa num");
    QTest::newRow("empty line") << 2 << "" << QByteArray(20, ' ');
    // Start screen records also keep Polish letters as CP1250 bytes rather than folding them.
    QTest::newRow("Polish letters kept in CP1250") << 3 << "Żółć" << QByteArray("\xAF\xF3\xB3\xE6                ");
}

void TestPessFrames::startScreenRecords()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    const QByteArray record = sent(TManagerPessLCD::StartScreenRecord(line, text));
    QCOMPARE(record.size(), 38);
    // The head is 10 26 22, then the line number unchanged, then 01.
    QCOMPARE(record.left(5).toHex(' '), (hex("10 26 22") + char(line) + hex("01")).toHex(' '));
    QCOMPARE(record.mid(5, 20), field);
    QCOMPARE(quint8(record.at(25)), quint8(0xFF));
    QCOMPARE(record.mid(26, 11), QByteArray(11, '\0'));
    QCOMPARE(quint8(record.back()), PessFrames::Checksum(record));
}

void TestPessFrames::backlightRecord_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("0") << 0 << hex("10 27 04 00 00 FF 00 3A");
    // The seconds go unchanged into the byte before the checksum: 30 is 1E, and
    // 10+27+04+00+00+FF+1E = 158, kept as 58.
    QTest::newRow("30") << 30 << hex("10 27 04 00 00 FF 1E 58");
    QTest::newRow("255") << 255 << hex("10 27 04 00 00 FF FF 39");
}

void TestPessFrames::backlightRecord()
{
    QFETCH(int, seconds);
    QFETCH(QByteArray, expected);
    QCOMPARE(sent(TManagerPessLCD::BacklightRecord(seconds)).toHex(' '), expected.toHex(' '));
}

void TestPessFrames::bcd_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("packed");
    QTest::newRow("0") << 0 << 0x00;
    // Two decimal digits per byte: 23 packs to 0x23, 4 to 0x04.
    QTest::newRow("23") << 23 << 0x23;
    QTest::newRow("4") << 4 << 0x04;
    QTest::newRow("99") << 99 << 0x99;
}

void TestPessFrames::bcd()
{
    QFETCH(int, value);
    QFETCH(int, packed);
    // Both directions are checked, so FromBcd(ToBcd(v)) gives back v for every row.
    QCOMPARE(int(PessFrames::ToBcd(value)), packed);
    QCOMPARE(PessFrames::FromBcd(quint8(packed)), value);
}

TARVALO_TEST_MAIN(TestPessFrames)
#include "tst_pessframes.moc"
