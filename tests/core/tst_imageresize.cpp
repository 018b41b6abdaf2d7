/*
 * Exercises the image helpers on real files in a temporary test directory: thumbnails into a
 * stream, resizes into a file or a stream, and refusals for unreadable sources or unwritable
 * targets. Each case writes a picture with Qt, calls THelperImage, then decodes the result back
 * with QImageReader to compare sizes. writePicture makes the solid-colour sources, and jpegSize
 * reads back the produced JPEG bytes. Every case uses its own TestDataDir, so no files are shared
 * between cases.
 */
#include "core/uImageResize.h"
#include "platform/exceptionsink.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

class TestImageResize : public QObject
{
    Q_OBJECT
private slots:
    void thumbnailSizes_data();
    void thumbnailSizes();
    void thumbnailOfMissingFileIsZero();
    void resizeToFileWithoutFit();
    void resizeKeepsPictureContent();
    void streamIsWrittenAtItsPosition();
    void unreadableSourceThrows_data();
    void unreadableSourceThrows();
    void unwritableTargetThrows();
};

static QString writePicture(const TestDataDir &dir, const QString &name, const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// Decodes the bytes strictly as JPEG; anything else yields an invalid QSize, so a non-JPEG result
// fails the size comparison instead of passing.
static QSize jpegSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QImage image = reader.read();
    return image.isNull() ? QSize() : image.size();
}

void TestImageResize::thumbnailSizes_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("expected");
    // The box is 100x75 and the factor is min(100/640, 75/480) = 0.15625, which gives exactly
    // 100x75.
    QTest::addRow("640x480") << QSize(640, 480) << "PNG" << QSize(100, 75);
    // Factor min(100/75, 75/100) = 0.75; the width 75 * 0.75 = 56.25 is rounded to 56.
    QTest::addRow("75x100 factor 0.75") << QSize(75, 100) << "PNG" << QSize(56, 75);
    // A picture already inside the box is not enlarged.
    QTest::addRow("50x40 stays") << QSize(50, 40) << "PNG" << QSize(50, 40);
    QTest::addRow("100x75 stays") << QSize(100, 75) << "BMP" << QSize(100, 75);
    // Factor 100/101 is about 0.990, so the height 75 * 0.990 = 74.26 becomes 74; the width sets
    // the factor.
    QTest::addRow("101x75 width rules") << QSize(101, 75) << "JPEG" << QSize(100, 74);
    // Factor 0.1 would make the height 0.4, which rounds to 0; at least one pixel is kept.
    QTest::addRow("1000x4 keeps one pixel") << QSize(1000, 4) << "PNG" << QSize(100, 1);
    // Factor 0.5: 2.5 goes to the even 2, 3.5 to the even 4.
    QTest::addRow("half down to even") << QSize(200, 5) << "PNG" << QSize(100, 2);
    QTest::addRow("half up to even") << QSize(200, 7) << "PNG" << QSize(100, 4);
}

void TestImageResize::thumbnailSizes()
{
    QFETCH(QSize, source);
    QFETCH(QString, format);
    QFETCH(QSize, expected);
    TestDataDir dir;
    const QString file = writePicture(dir, QStringLiteral("photo.") + format.toLower(), source, qPrintable(format));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The returned count is the bytes written, which must equal the whole stream, and the stream
    // is left rewound to position 0 for the caller to read.
    const qint64 size = THelperImage::MakeThumbnail(file, &stream);
    QVERIFY(size > 0);
    QCOMPARE(size, stream.size());
    QCOMPARE(stream.pos(), qint64(0));
    QCOMPARE(jpegSize(stream.data()), expected);
}

void TestImageResize::thumbnailOfMissingFileIsZero()
{
    TestDataDir dir;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("keep");
    // A missing source yields 0 and touches neither the stream's content nor its position 4 after
    // "keep".
    QCOMPARE(THelperImage::MakeThumbnail(dir.filePath(QStringLiteral("none.jpg")), &stream), qint64(0));
    QCOMPARE(stream.data(), QByteArray("keep"));
    QCOMPARE(stream.pos(), qint64(4));
}

void TestImageResize::resizeToFileWithoutFit()
{
    TestDataDir dir;
    TImageResizeInfo info;
    info.SourceFile = writePicture(dir, QStringLiteral("big.png"), QSize(640, 480), "PNG");
    info.TargetFile = dir.filePath(QStringLiteral("big.jpg"));
    // With Fit false the MaxWidth and MaxHeight bounds are not applied, so the 640x480 source is
    // stored at full size.
    info.Fit = false;
    info.MaxWidth = 100;
    info.MaxHeight = 75;
    const TImageResizeResult r = THelperImage::ResizeImage(info);
    QCOMPARE(QSize(r.Width, r.Height), QSize(640, 480));
    QCOMPARE(jpegSize(TestDataDir::readFile(info.TargetFile)), QSize(640, 480));
}

void TestImageResize::resizeKeepsPictureContent()
{
    TestDataDir dir;
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The left half (x below 200) is black and the right half white.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    const QString source = dir.filePath(QStringLiteral("half.png"));
    image.save(source, "PNG");
    TImageResizeInfo info;
    info.SourceFile = source;
    info.TargetFile = dir.filePath(QStringLiteral("half.jpg"));
    info.Fit = true;
    info.MaxWidth = 200;
    info.MaxHeight = 200;
    const TImageResizeResult r = THelperImage::ResizeImage(info);
    // Fitting 400x300 into 200x200 gives factor min(0.5, 0.667) = 0.5, so 200x150.
    QCOMPARE(QSize(r.Width, r.Height), QSize(200, 150));
    const QImage stored(info.TargetFile);
    QCOMPARE(stored.size(), QSize(200, 150));
    // Sampling well inside each half, with loose thresholds for JPEG artefacts, shows the halves
    // kept their places and colours.
    QVERIFY(qGray(stored.pixel(20, 75)) < 40);
    QVERIFY(qGray(stored.pixel(180, 75)) > 215);
}

void TestImageResize::streamIsWrittenAtItsPosition()
{
    TestDataDir dir;
    TImageResizeInfo info;
    info.SourceFile = writePicture(dir, QStringLiteral("p.png"), QSize(20, 10), "PNG");
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // Writing "abc" first leaves the position at 3; the JPEG start-of-image marker FF D8 must
    // follow it directly, with nothing overwritten.
    stream.write("abc");
    info.TargetStream = &stream;
    THelperImage::ResizeImage(info);
    QVERIFY(stream.data().startsWith("abc\xFF\xD8"));
    QCOMPARE(jpegSize(stream.data().mid(3)), QSize(20, 10));
}

void TestImageResize::unreadableSourceThrows_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addRow("missing file") << QByteArray();
    QTest::addRow("not a picture") << QByteArray("plain text, not an image");
}

void TestImageResize::unreadableSourceThrows()
{
    QFETCH(QByteArray, content);
    TestDataDir dir;
    TImageResizeInfo info;
    // An empty row means no file is created, so the source is missing rather than unreadable.
    info.SourceFile = content.isEmpty() ? dir.filePath(QStringLiteral("none.png"))
                                        : dir.writeFile(QStringLiteral("bad.png"), content);
    info.TargetFile = dir.filePath(QStringLiteral("out.jpg"));
    QVERIFY_THROWS_EXCEPTION(TException, THelperImage::ResizeImage(info));
    // A failed read must not leave a partial target file behind.
    QVERIFY(!QFile::exists(info.TargetFile));
}

void TestImageResize::unwritableTargetThrows()
{
    TestDataDir dir;
    TImageResizeInfo info;
    info.SourceFile = writePicture(dir, QStringLiteral("p.png"), QSize(20, 10), "PNG");
    // The folders on this path do not exist, so the target cannot be created.
    info.TargetFile = dir.filePath(QStringLiteral("no/such/folder/out.jpg"));
    QVERIFY_THROWS_EXCEPTION(TException, THelperImage::ResizeImage(info));
}

TARVALO_TEST_MAIN(TestImageResize)
#include "tst_imageresize.moc"
