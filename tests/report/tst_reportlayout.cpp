/*
 * Tests the report layout model and its XML file form. ReportLayout holds a title, variables, data
 * sets and pages; each page holds bands, and each band holds memos, pictures, lines and shapes.
 * Most tests build or load a layout, write it with saveToData or saveToFile, read it into a second
 * ReportLayout and compare the two through dump, which flattens every object's Qt properties into
 * text lines. Other tests feed broken files and check the message, the file name in it, and that
 * nothing stays loaded. The rest cover paper sizes, lookup by name, unique names, and moving
 * objects and bands.
 */
#include "report/reportlayout.h"
#include "reporttesthelpers.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMetaProperty>
#include <QPainter>
#include <QTest>

namespace {

// Every stored property of every object, variables and data sets, as text lines, so
// that two layouts compare property by property.
QStringList dump(const ReportLayout &layout)
{
    QStringList lines;
    lines << QStringLiteral("title=") + layout.title();
    // Variables and data sets print in the order the layout returns them, so a load that reorders
    // them shows up as a difference.
    for (const auto &v : layout.variables())
        lines << QStringLiteral("var %1=%2").arg(v.name, v.value.toString());
    for (const auto &d : layout.dataSets())
        lines << QStringLiteral("dataset %1: %2").arg(d.name, d.fields.join(QLatin1Char(',')));
    // Each object becomes one line, headed by its type name and object name.
    for (const ReportObject *object : layout.allObjects()) {
        const QMetaObject *mo = object->metaObject();
        QString line = object->typeName() + QLatin1Char(' ') + object->name() + QLatin1Char(':');
        // Starting after QObject's own properties leaves out objectName, so only the properties
        // the report classes declare are compared.
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            const QVariant value = p.read(object);
            QString text;
            // Font, colour and image get explicit text forms built from the parts compared here;
            // every other type goes through QVariant::toString.
            switch (p.metaType().id()) {
            case QMetaType::QFont: {
                const QFont f = value.value<QFont>();
                // The text holds the family, the point size and then the bold, italic, underline
                // and strike-out flags.
                text = QStringLiteral("%1/%2/%3%4%5%6")
                           .arg(f.family())
                           .arg(f.pointSizeF())
                           .arg(f.bold())
                           .arg(f.italic())
                           .arg(f.underline())
                           .arg(f.strikeOut());
                break;
            }
            case QMetaType::QColor:
                // HexArgb keeps the alpha, so the half-transparent fill of the title memo is
                // compared in full. An invalid colour prints as "invalid".
                text = value.value<QColor>().isValid() ? value.value<QColor>().name(QColor::HexArgb)
                                                       : QStringLiteral("invalid");
                break;
            case QMetaType::QImage: {
                // The image is converted to one pixel format first, so the same picture held in
                // another format after loading still hashes the same. The SHA-1 of the raw pixel
                // bytes is then compared instead of the image itself.
                const QImage image = value.value<QImage>().convertToFormat(QImage::Format_ARGB32);
                text = image.isNull() ? QStringLiteral("null")
                                      : QString::fromLatin1(QCryptographicHash::hash(
                                                                QByteArray(reinterpret_cast<const char *>(image.constBits()),
                                                                           image.sizeInBytes()),
                                                                QCryptographicHash::Sha1)
                                                                .toHex());
                break;
            }
            default:
                text = value.toString();
            }
            line += QStringLiteral(" %1=%2").arg(QLatin1String(p.name()), text);
        }
        lines << line;
    }
    return lines;
}

// A layout with every kind of object and many properties away from their defaults.
void buildFullLayout(ReportLayout &layout)
{
    // Quotes, an angle bracket and an ampersand in the title must survive XML escaping.
    layout.setTitle(QStringLiteral("Ticket \"A\" <&>"));
    // Non-ASCII letters check the UTF-8 round trip, and the empty variable checks that an empty
    // value is kept.
    layout.setVariable(QStringLiteral("licence_name"), QStringLiteral("Zakład Ważenia Łódź"));
    layout.setVariable(QStringLiteral("empty_var"), QString());
    // The second data set has no fields at all.
    layout.setDataSets({{QStringLiteral("dsReportWeightings1"), {QStringLiteral("COL1"), QStringLiteral("COL2")}},
                        {QStringLiteral("dsSeries"), {}}});

    ReportPage *page = layout.addPage(QStringLiteral("PageMain"));
    // Custom paper with a fractional width, landscape orientation and a fractional margin.
    page->setPaperSize(ReportPage::PaperCustom);
    page->setPaperWidth(80.5);
    page->setPaperHeight(200);
    page->setOrientation(ReportPage::Landscape);
    page->setMargins(3, 4, 5, 6.25);

    ReportBand *title = page->addBand(ReportBand::Title, QStringLiteral("ReportTitle1"));
    title->setHeight(22.5);
    auto *memo = title->addObject<ReportMemo>(QStringLiteral("memoTitle"));
    memo->setGeometry(1, 2, 100.25, 7);
    // Newlines, markup-like text, an entity and leading or trailing blanks must all come back
    // unchanged, not interpreted.
    memo->setText(QStringLiteral("Line one [F_010_VALUE]\nLine two <b>&amp; \"quoted\"\n  indented  "));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    font.setUnderline(true);
    memo->setFont(font);
    memo->setTextColor(QColor(10, 20, 30));
    memo->setFillColor(QColor(200, 100, 50, 128));
    memo->setHAlign(ReportMemo::Right);
    memo->setVAlign(ReportMemo::Bottom);
    memo->setWordWrap(false);
    memo->setCanGrow(true);
    memo->setStretchToBand(true);
    memo->setFrameLeft(true);
    memo->setFrameBottom(true);
    memo->setFrameWidth(0.5);
    memo->setFrameColor(Qt::red);
    memo->setDecimals(3);
    memo->setExpressions(false);
    // A hidden memo is still saved and loaded with all its settings.
    memo->setVisible(false);

    // A small ARGB image with a transparent border around a filled rectangle, so both the colour
    // and the alpha of the pixels are compared.
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(1, 1, 4, 3, QColor(0, 128, 255));
    // The painter is ended so the drawing is finished before setImage takes the image.
    painter.end();
    auto *picture = title->addObject<ReportPicture>(QStringLiteral("LOGO_VALUE"));
    picture->setGeometry(150, 0, 40, 20);
    picture->setImage(image);
    picture->setSizeMode(ReportPicture::Stretch);

    ReportBand *master = page->addBand(ReportBand::MasterData, QStringLiteral("MasterDataSeries"));
    master->setDataSetName(QStringLiteral("dsSeries"));
    master->setRowCount(0);
    master->setCanGrow(true);
    auto *line = master->addObject<ReportLine>(QStringLiteral("Line1"));
    line->setGeometry(0, 5, 190, 0);
    line->setLineWidth(0.75);
    line->setColor(Qt::blue);
    auto *shape = master->addObject<ReportShape>(QStringLiteral("Shape1"));
    shape->setGeometry(10, 1, 20, 3);
    shape->setLineColor(Qt::green);
    shape->setFillColor(Qt::yellow);
    shape->setLineWidth(1);
    // The footer comes right after its master data band, the order the loader requires (see the
    // footer row in badFiles).
    page->addBand(ReportBand::Footer, QStringLiteral("FooterSeries"));
    page->addBand(ReportBand::PageFooter, QStringLiteral("PageFooter1"))->setVisible(false);

    // A second page, in text mode, with its own column and line counts.
    ReportPage *text = layout.addPage(QStringLiteral("PageText"));
    text->setMode(ReportPage::Text);
    text->setColumns(48);
    text->setLines(30);
    auto *band = text->addBand(ReportBand::MasterData, QStringLiteral("MasterData2"));
    band->setRowCount(3);
    band->addObject<ReportMemo>(QStringLiteral("memoText"))->setText(QStringLiteral("[RecordNo]"));
}

// Wraps page elements in the XML declaration and a ReportLayout root with the given version. With
// an empty pageContent it gives a layout holding no page.
QByteArray minimalLayout(const QByteArray &pageContent, const QByteArray &version = "1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportLayout version=\"" + version + "\">\n" + pageContent
           + "\n</ReportLayout>\n";
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT
private slots:
    void saveAndLoadGiveTheSameModel();
    void savedFileLoadsBack();
    void defaultsAreNotWritten();
    void readsHandWrittenSample();
    void findsObjectsByNameWithoutCase();
    void badFiles_data();
    void badFiles();
    void failedLoadKeepsThePreviousLayout();
    void missingFileIsReported();
    void saveToUnwritablePlaceFails();
    void paperSizes_data();
    void paperSizes();
    void pageAttributesSurviveSaving_data();
    void pageAttributesSurviveSaving();
    void uniqueNameSkipsUsedNames();
    void objectsMoveBetweenBands();
};

// A fully set layout must survive save and load property by property. Saving the loaded copy must
// also give the same bytes, so a second round loses and reorders nothing.
void TestReportLayout::saveAndLoadGiveTheSameModel()
{
    ReportLayout original;
    buildFullLayout(original);
    const QByteArray data = original.saveToData();

    ReportLayout loaded;
    QString error;
    QVERIFY2(loaded.loadFromData(data, &error), qPrintable(error));
    QCOMPARE(dump(loaded), dump(original));
    // Writing the loaded model again gives the same file.
    QCOMPARE(loaded.saveToData(), data);
}

void TestReportLayout::savedFileLoadsBack()
{
    // TestDataDir provides a scratch folder. The file round trip must match the in-memory one, and
    // the file must start with the XML declaration that names UTF-8.
    TestDataDir dir;
    ReportLayout original;
    buildFullLayout(original);
    const QString file = dir.filePath(QStringLiteral("receipt_graphic.fr3"));
    QString error;
    QVERIFY2(original.saveToFile(file, &error), qPrintable(error));

    ReportLayout loaded;
    QVERIFY2(loaded.loadFromFile(file, &error), qPrintable(error));
    QCOMPARE(dump(loaded), dump(original));
    QVERIFY(TestDataDir::readFile(file).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// A fresh memo must be written as a bare element with only its name, and the page with no paper
// attributes, so properties left at their defaults add nothing to the file.
void TestReportLayout::defaultsAreNotWritten()
{
    ReportLayout layout;
    ReportPage *page = layout.addPage(QStringLiteral("P"));
    page->addBand(ReportBand::MasterData, QStringLiteral("B"))->addObject<ReportMemo>(QStringLiteral("M"));
    const QString xml = QString::fromUtf8(layout.saveToData());
    QVERIFY2(xml.contains(QLatin1String("<Memo name=\"M\"/>")), qPrintable(xml));
    QVERIFY2(xml.contains(QLatin1String("<Page name=\"P\">")), qPrintable(xml));
}

// Reads sample_report.fr3 from the test data and checks one value of each kind: the title, the
// page, band and data set counts, a variable, a memo text holding a SUM, an alignment, the font, a
// fill colour and all four frame sides.
void TestReportLayout::readsHandWrittenSample()
{
    ReportLayout layout;
    QString error;
    QVERIFY2(layout.loadFromFile(ReportTest::dataPath(QStringLiteral("sample_report.fr3")), &error), qPrintable(error));
    QCOMPARE(layout.title(), QStringLiteral("Weighing report"));
    QCOMPARE(layout.pages().size(), 1);
    QCOMPARE(layout.pages().first()->bands().size(), 5);
    QCOMPARE(layout.dataSets().size(), 1);
    QCOMPARE(layout.dataSets().first().fields, QStringList({"COL1", "COL2", "COL3"}));
    QCOMPARE(layout.variable(QStringLiteral("txt_page")).toString(), QStringLiteral("Page"));

    auto *sum = layout.find<ReportMemo>(QStringLiteral("memoSumNet"));
    QVERIFY(sum);
    QCOMPARE(sum->text(), QStringLiteral("Net: [SUM(StrToFloat(<dsReportWeightings1.\"COL3\">), MasterDataWeightings)]"));
    QCOMPARE(sum->hAlign(), ReportMemo::Right);
    auto *name = layout.find<ReportMemo>(QStringLiteral("memoLicenceName"));
    QVERIFY(name->font().bold());
    QCOMPARE(name->font().pointSizeF(), 14.0);
    QCOMPARE(name->font().family(), QStringLiteral("Arial"));
    auto *header = layout.find<ReportMemo>(QStringLiteral("memoHeader1"));
    QCOMPARE(header->fillColor(), QColor(0xe0, 0xe0, 0xe0));
    QVERIFY(header->frameLeft() && header->frameTop() && header->frameRight() && header->frameBottom());
}

// find<T> matches names in any letter case and only returns an object of type T; findObject looks
// a name up over objects of any kind.
void TestReportLayout::findsObjectsByNameWithoutCase()
{
    ReportLayout layout;
    QString error;
    QVERIFY2(layout.loadFromFile(ReportTest::dataPath(QStringLiteral("sample_report.fr3")), &error), qPrintable(error));
    auto *band = layout.find<ReportBand>(QStringLiteral("masterdataweightings"));
    QVERIFY(band);
    QCOMPARE(band->kind(), ReportBand::MasterData);
    QCOMPARE(band->dataSetName(), QStringLiteral("dsReportWeightings1"));
    QCOMPARE(band->page()->name(), QStringLiteral("Page1"));
    QVERIFY(layout.find<ReportPage>(QStringLiteral("PAGE1")));
    QVERIFY(layout.find<ReportLine>(QStringLiteral("lineFooter")));
    // The right name with the wrong kind, and an unknown name, give nothing.
    QVERIFY(!layout.find<ReportMemo>(QStringLiteral("MasterDataWeightings")));
    QVERIFY(!layout.findObject(QStringLiteral("PHOTO_VALUE_1")));
}

// Each row holds file content and a fragment the error must contain. The rows cover XML syntax,
// the root element, the format version, having a page, unknown elements and attributes, bad
// values, missing or repeated names, and band order rules.
void TestReportLayout::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    QTest::addRow("not XML") << QByteArray("FastReport? no, just text") << "is not a report layout: XML error in line 1";
    QTest::addRow("empty file") << QByteArray() << "is not a report layout: XML error";
    QTest::addRow("broken XML") << QByteArray("<ReportLayout version=\"1\"><Page name=\"P\">\n<Band name=\"B\">")
                                << "is not a report layout: XML error in line 2";
    QTest::addRow("other root") << QByteArray("<settings version=\"1\"/>") << "its root element is <settings>";
    QTest::addRow("no version") << QByteArray("<ReportLayout><Page name=\"P\"/></ReportLayout>")
                                << "gives no format version";
    // A newer version is refused as well as a version that is no number, and the message repeats
    // the value found.
    QTest::addRow("newer version") << minimalLayout("<Page name=\"P\"/>", "2") << "has format version 2";
    QTest::addRow("version not a number") << minimalLayout("<Page name=\"P\"/>", "one") << "has format version one";
    QTest::addRow("no page") << minimalLayout("") << "holds no page";
    QTest::addRow("unknown element") << minimalLayout("<Page name=\"P\"><Chart name=\"C\"/></Page>")
                                     << "line 3: unknown element <Chart> in <Page>";
    QTest::addRow("unknown object in band")
        << minimalLayout("<Page name=\"P\"><Band name=\"B\"><Barcode name=\"X\"/></Band></Page>")
        << "unknown element <Barcode> in <Band>";
    QTest::addRow("unknown attribute") << minimalLayout("<Page name=\"P\" colour=\"red\"/>")
                                       << "<Page> has no attribute \"colour\"";
    QTest::addRow("number expected") << minimalLayout("<Page name=\"P\" paperSize=\"A4\"/>")
                                     << "\"A4\" is not a valid value of paperSize in <Page>";
    QTest::addRow("unknown band kind") << minimalLayout("<Page name=\"P\"><Band name=\"B\" kind=\"Middle\"/></Page>")
                                       << "\"Middle\" is not a valid value of kind in <Band>";
    QTest::addRow("bad colour")
        << minimalLayout("<Page name=\"P\"><Band name=\"B\"><Memo name=\"M\" textColor=\"#12\"/></Band></Page>")
        << "\"#12\" is not a valid value of textColor";
    QTest::addRow("bad font size")
        << minimalLayout("<Page name=\"P\"><Band name=\"B\"><Memo name=\"M\" fontSize=\"-3\"/></Band></Page>")
        << "\"-3\" is not a valid value of fontSize";
    QTest::addRow("object without name") << minimalLayout("<Page name=\"P\"><Band name=\"B\"><Memo/></Band></Page>")
                                         << "holds a Memo without a name";
    // Names must be unique across object kinds and regardless of letter case, so Memo1 and MEMO1
    // clash.
    QTest::addRow("same name twice")
        << minimalLayout("<Page name=\"P\"><Band name=\"B\"><Memo name=\"Memo1\"/><Line name=\"MEMO1\"/></Band></Page>")
        << "two objects named \"MEMO1\"";
    // A footer band must follow a master data band; here the master comes after it.
    QTest::addRow("footer without master")
        << minimalLayout("<Page name=\"P\"><Band name=\"F\" kind=\"Footer\"/><Band name=\"M\"/></Page>")
        << "the footer band \"F\" follows no master data band";
    QTest::addRow("two page headers")
        << minimalLayout("<Page name=\"P\"><Band name=\"H1\" kind=\"PageHeader\"/><Band name=\"H2\" kind=\"PageHeader\"/></Page>")
        << "the page \"P\" holds more than one band of kind PageHeader";
    // Image content that does not decode to an image is refused.
    QTest::addRow("broken image")
        << minimalLayout("<Page name=\"P\"><Band name=\"B\"><Picture name=\"LOGO\"><Image>bm90IGEgcG5n</Image></Picture></Band></Page>")
        << "is not a valid value of Image";
}

// The content is written to a real file so that loadFromFile is exercised. The error must name
// that file, and the failed load must leave no page behind.
void TestReportLayout::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("rep_weight_04_A4.fr3"), content);
    ReportLayout layout;
    QString error;
    QVERIFY(!layout.loadFromFile(file, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY2(error.contains(file), qPrintable(error));
    QVERIFY(layout.pages().isEmpty());
}

// A load that fails on a band order rule must not change the layout already loaded: the dump
// before and after is the same.
void TestReportLayout::failedLoadKeepsThePreviousLayout()
{
    ReportLayout layout;
    QString error;
    QVERIFY(layout.loadFromFile(ReportTest::dataPath(QStringLiteral("sample_report.fr3")), &error));
    const QStringList before = dump(layout);
    QVERIFY(!layout.loadFromData(minimalLayout("<Page name=\"P\"><Band name=\"F\" kind=\"Footer\"/></Page>"), &error));
    QCOMPARE(dump(layout), before);
}

// The path lies inside a fresh scratch folder and was never written, so the open fails.
void TestReportLayout::missingFileIsReported()
{
    TestDataDir dir;
    ReportLayout layout;
    QString error;
    const QString file = dir.filePath(QStringLiteral("receipt_matrix.fr3"));
    QVERIFY(!layout.loadFromFile(file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open the file %1").arg(file)), qPrintable(error));
}

// Saving into a folder that does not exist must fail with a message naming the file, and must
// leave no file behind.
void TestReportLayout::saveToUnwritablePlaceFails()
{
    TestDataDir dir;
    ReportLayout layout;
    layout.addPage(QStringLiteral("P"));
    const QString file = dir.filePath(QStringLiteral("no/such/folder/report.fr3"));
    QString error;
    QVERIFY(!layout.saveToFile(file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write the file %1").arg(file)), qPrintable(error));
    QVERIFY(!QFile::exists(file));
}

// Each row gives a paper code, an optional width and height (0 means not set), an orientation, and
// the sheet size in millimetres that paperSizeMm must give. Landscape swaps the two sides: code 9
// in portrait gives 210 x 297, and in landscape 297 x 210.
void TestReportLayout::paperSizes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("expected");

    // The sizes a ticket asks for; custom sizes keep what the program set.
    QTest::addRow("A4 portrait") << 9 << 0.0 << 0.0 << int(ReportPage::Portrait) << QSizeF(210, 297);
    QTest::addRow("A4 landscape") << 9 << 0.0 << 0.0 << int(ReportPage::Landscape) << QSizeF(297, 210);
    QTest::addRow("A5 portrait") << 11 << 0.0 << 0.0 << int(ReportPage::Portrait) << QSizeF(148, 210);
    QTest::addRow("A5 landscape") << 11 << 0.0 << 0.0 << int(ReportPage::Landscape) << QSizeF(210, 148);
    // With code 256 the set width and height are used, but the orientation still decides which
    // side is longer. So 210 x 297 set as landscape gives 297 x 210, and 210 x 148 set as portrait
    // gives 148 x 210.
    QTest::addRow("custom 210x297 landscape") << 256 << 210.0 << 297.0 << int(ReportPage::Landscape) << QSizeF(297, 210);
    QTest::addRow("custom 210x148 portrait") << 256 << 210.0 << 148.0 << int(ReportPage::Portrait) << QSizeF(148, 210);
    QTest::addRow("custom 80x200 portrait") << 256 << 80.0 << 200.0 << int(ReportPage::Portrait) << QSizeF(80, 200);
}

void TestReportLayout::paperSizes()
{
    QFETCH(int, code);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, orientation);
    QFETCH(QSizeF, expected);

    ReportLayout layout;
    ReportPage *page = layout.addPage(QStringLiteral("PageMain"));
    // A ticket sets the code first, then width and height, then the orientation.
    page->setPaperSize(code);
    // Width and height are set only in rows that give them, so the standard codes keep their own
    // size.
    if (width > 0) {
        page->setPaperWidth(width);
        page->setPaperHeight(height);
    }
    page->setOrientation(ReportPage::Orientation(orientation));
    QCOMPARE(page->paperSizeMm(), expected);

    // The same survives the file.
    ReportLayout loaded;
    QString error;
    QVERIFY2(loaded.loadFromData(layout.saveToData(), &error), qPrintable(error));
    QCOMPARE(loaded.pages().first()->paperSizeMm(), expected);
    QCOMPARE(loaded.pages().first()->paperSize(), code);
}

void TestReportLayout::pageAttributesSurviveSaving_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("code");
    QTest::addColumn<QSizeF>("given");
    QTest::addColumn<QSizeF>("sheet");

    // The paper code sets its own size; width and height given beside it replace that,
    // in whatever order the attributes stand.
    QTest::addRow("A5 given as 210 x 148, landscape")
        << QByteArray("<Page name=\"P\" paperSize=\"11\" paperWidth=\"210\" paperHeight=\"148\" orientation=\"Landscape\"/>")
        << 11 << QSizeF(210, 148) << QSizeF(210, 148);
    QTest::addRow("size before code")
        << QByteArray("<Page name=\"P\" paperWidth=\"210\" paperHeight=\"148\" orientation=\"Landscape\" paperSize=\"11\"/>")
        << 11 << QSizeF(210, 148) << QSizeF(210, 148);
    QTest::addRow("A5, code alone") << QByteArray("<Page name=\"P\" paperSize=\"11\"/>") << 11 << QSizeF(148, 210)
                                    << QSizeF(148, 210);
    // The given 297 x 210 is kept as given, yet the portrait sheet is 210 x 297: the orientation,
    // not the order of the numbers, decides the sheet.
    QTest::addRow("A4 given as 297 x 210, portrait")
        << QByteArray("<Page name=\"P\" paperSize=\"9\" paperWidth=\"297\" paperHeight=\"210\"/>") << 9
        << QSizeF(297, 210) << QSizeF(210, 297);
    QTest::addRow("A4 with A4's own numbers")
        << QByteArray("<Page name=\"P\" paperSize=\"9\" paperWidth=\"210\" paperHeight=\"297\"/>") << 9
        << QSizeF(210, 297) << QSizeF(210, 297);
    // Only a width is given, so the height stays 297, the height a page has with no paper
    // attributes.
    QTest::addRow("custom, width only") << QByteArray("<Page name=\"P\" paperSize=\"256\" paperWidth=\"80\"/>") << 256
                                        << QSizeF(80, 297) << QSizeF(80, 297);
    // Only a height is given, so the width stays 210.
    QTest::addRow("custom 210 x 148 with A4's width")
        << QByteArray("<Page name=\"P\" paperSize=\"256\" paperHeight=\"148\" orientation=\"Landscape\"/>") << 256
        << QSizeF(210, 148) << QSizeF(210, 148);
    // With no paper attributes, the page reports code 9 and 210 x 297.
    QTest::addRow("no paper attributes") << QByteArray("<Page name=\"P\" orientation=\"Portrait\"/>") << 9
                                         << QSizeF(210, 297) << QSizeF(210, 297);
}

// What a file gives for the sheet is what the page holds, and what a save of that
// page reads back: twice, so that a second save cannot drift either.
void TestReportLayout::pageAttributesSurviveSaving()
{
    QFETCH(QByteArray, page);
    QFETCH(int, code);
    QFETCH(QSizeF, given);
    QFETCH(QSizeF, sheet);
    ReportLayout layout;
    QString error;
    QVERIFY2(layout.loadFromData(minimalLayout(page), &error), qPrintable(error));
    // Three rounds of check, save and reload. Each round also saves the reloaded layout again and
    // must get the same bytes.
    for (int round = 0; round < 3; ++round) {
        const ReportPage *p = layout.pages().first();
        QCOMPARE(p->paperSize(), code);
        QCOMPARE(QSizeF(p->paperWidth(), p->paperHeight()), given);
        QCOMPARE(p->paperSizeMm(), sheet);
        const QByteArray saved = layout.saveToData();
        QVERIFY2(layout.loadFromData(saved, &error), qPrintable(error));
        QCOMPARE(layout.saveToData(), saved);
    }
}

// uniqueName appends a number that no existing name uses, ignoring case. Memo1 and memo2 exist, so
// Memo gives Memo3; Page1 makes Page give Page2; and with no Line yet, Line gives Line1.
void TestReportLayout::uniqueNameSkipsUsedNames()
{
    ReportLayout layout;
    auto *band = layout.addPage(QStringLiteral("Page1"))->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    band->addObject<ReportMemo>(QStringLiteral("Memo1"));
    band->addObject<ReportMemo>(QStringLiteral("memo2"));
    QCOMPARE(layout.uniqueName(QStringLiteral("Memo")), QStringLiteral("Memo3"));
    QCOMPARE(layout.uniqueName(QStringLiteral("Page")), QStringLiteral("Page2"));
    QCOMPARE(layout.uniqueName(QStringLiteral("Line")), QStringLiteral("Line1"));
}

// insertObject moves an object from its band into another band at the given index and updates
// band(). moveObject and moveBand reorder by index, and removeObject makes the object unreachable
// by name. The saved data must keep the new band and object order.
void TestReportLayout::objectsMoveBetweenBands()
{
    ReportLayout layout;
    ReportPage *page = layout.addPage(QStringLiteral("Page1"));
    ReportBand *first = page->addBand(ReportBand::Title, QStringLiteral("Title1"));
    ReportBand *second = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    auto *a = first->addObject<ReportMemo>(QStringLiteral("A"));
    auto *b = first->addObject<ReportLine>(QStringLiteral("B"));
    second->insertObject(0, a);
    QCOMPARE(first->objects(), QList<ReportComponent *>({b}));
    QCOMPARE(second->objects(), QList<ReportComponent *>({a}));
    QCOMPARE(a->band(), second);
    auto *c = second->addObject<ReportShape>(QStringLiteral("C"));
    // The object at index 1 (C) moves to index 0, giving C, A.
    second->moveObject(1, 0);
    QCOMPARE(second->objects(), QList<ReportComponent *>({c, a}));
    page->moveBand(1, 0);
    QCOMPARE(page->bands().first(), second);
    second->removeObject(a);
    QVERIFY(!layout.findObject(QStringLiteral("A")));
    // The file keeps the new order.
    ReportLayout loaded;
    QString error;
    QVERIFY2(loaded.loadFromData(layout.saveToData(), &error), qPrintable(error));
    QCOMPARE(loaded.pages().first()->bands().first()->name(), QStringLiteral("MasterData1"));
    QCOMPARE(loaded.pages().first()->bands().first()->objects().first()->name(), QStringLiteral("C"));
}

TARVALO_TEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
