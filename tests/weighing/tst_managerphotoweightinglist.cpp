/*
 * Checks that the photo-list manager loads the photos of stored weighings, filtered by scale and
 * by weighing type, and turns each photo into a caption plus image data. The image data comes
 * either from a blob in the row or from a file on disk. init builds two weighing types, two scales
 * and two weighings, then stores three photos: one with its JPEG in the row, one pointing at a
 * file it writes, and one pointing at a path that is never written. photos runs the manager once
 * per data row and compares the captions, which entries got picture data, and the data source's
 * row count.
 */
#include "core/uFrmResource.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "weighing/cManagerPhotoWeightingList.h"
#include "weighinglistfixture.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using W = WeighingListCase::Weighing;

class TestManagerPhotoWeightingList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void photos_data();
    void photos();

private:
    // Encodes a 40x30 image of one colour as JPEG; photos later checks that every loaded picture
    // decodes back to exactly this size.
    static QByteArray jpeg(QColor colour);
    bool photo(int id, int weighing, int camera, int type, const QString &path, const QByteArray &bytes);

    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<WeighingListCase> m_case;
    QString m_file;
};

QByteArray TestManagerPhotoWeightingList::jpeg(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// An empty path or empty byte array is bound as a null QVariant of the matching type, so the
// column is stored as NULL rather than as an empty string or an empty blob.
bool TestManagerPhotoWeightingList::photo(int id, int weighing, int camera, int type, const QString &path,
                                          const QByteArray &bytes)
{
    return m_case->db().exec(
        "insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, PHOTO_TYPE, FILE_PATH, FILE_PHOTO, ID_AUTHOR) "
        "values (:ID, :W, :C, :T, :P, :B, 1)",
        TDbParams{{"ID", id},
                  {"W", weighing},
                  {"C", camera},
                  {"T", type},
                  {"P", path.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(path)},
                  {"B", bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes)}});
}

void TestManagerPhotoWeightingList::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_case = std::make_unique<WeighingListCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    WeighingListCase &c = *m_case;
    QVERIFY(c.weightingType(301, "Intake", {}));
    QVERIFY(c.weightingType(302, "Dispatch", {}));
    // The data rows filter by these ids, so the test relies on the fixture giving Weighbridge 301
    // and Platform 302.
    QCOMPARE(c.scale("Weighbridge", nullptr), 301);
    QCOMPARE(c.scale("Platform", nullptr), 302);
    const QDate d(2026, 3, 10);
    // The expected rows rely on weighing 301 matching scale 301 and type 301, and weighing 302
    // matching scale 302 and type 302.
    QVERIFY(c.weighing(W{301, QDateTime(d, QTime(8, 0)), 301, 301, 10, 2}));
    QVERIFY(c.weighing(W{302, QDateTime(d, QTime(9, 0)), 302, 302, 20, 2}));
    // The full path of the written file is kept so photos can check that the manager reports it
    // unchanged.
    m_file = c.db().dataDir().writeFile("photos/cam2.jpg", jpeg(Qt::blue));
    // Photo 301 has bytes and no path, 302 has a path and no bytes, and 303 names a file that is
    // never written. So 303 must load without picture data and without an error. Cameras 1 to 3
    // and types 1, 2 and 0 produce the captions listed in photos_data.
    QVERIFY(photo(301, 301, 1, 1, QString(), jpeg(Qt::red)));
    QVERIFY(photo(302, 301, 2, 2, m_file, QByteArray()));
    QVERIFY(photo(303, 302, 3, 0, c.db().dataDir().path() + "photos/moved.jpg", QByteArray()));
}

void TestManagerPhotoWeightingList::cleanup()
{
    TManagerPhotoWeightingList::ReleaseInstance();
    m_case.reset();
    m_errors.reset();
}

void TestManagerPhotoWeightingList::photos_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QList<bool>>("withPicture");
    // A caption is the type text, a newline, then "Camera N"; type 0 gives only the camera line,
    // as the "Camera 3" entries show.
    const QString tarring = QString("Tarring") + "\nCamera 1";
    const QString weighing = QString("Weighing") + "\nCamera 2";
    // Scale 0 and type 0 filter nothing, so all three photos come back in the order 301, 302, 303.
    QTest::newRow("all: blob, file, moved file") << 0 << 0 << QStringList{tarring, weighing, "Camera 3"}
                                                 << QList<bool>{true, true, false};
    QTest::newRow("one scale") << 302 << 0 << QStringList{"Camera 3"} << QList<bool>{false};
    QTest::newRow("one type") << 0 << 301 << QStringList{tarring, weighing} << QList<bool>{true, true};
    // Scale 302 with type 301 matches no weighing, so both the list and the data source must stay
    // empty.
    QTest::newRow("nothing") << 302 << 301 << QStringList{} << QList<bool>{};
}

void TestManagerPhotoWeightingList::photos()
{
    QFETCH(int, scale);
    QFETCH(int, type);
    QFETCH(QStringList, descriptions);
    QFETCH(QList<bool>, withPicture);
    TManagerPhotoWeightingList *m = TManagerPhotoWeightingList::GetInstance();
    m->Filter()->IdScale = scale;
    m->Filter()->IdWeightingType = type;
    // The photos are dated 10 March 2026 and must still load, so two null date-times must not
    // exclude them.
    m->Load(QDateTime(), QDateTime());
    QStringList got;
    QList<bool> pictures;
    for (const TFilePictureWeighting *p : m->Photos()) {
        got << p->Description();
        // A photo counts as having a picture when Data() is non-empty; no freshly loaded photo may
        // be marked modified.
        pictures << !p->Data().isEmpty();
        QVERIFY(!p->IsModified());
        if (!p->Data().isEmpty()) {
            QImage image;
            // Decoding proves the bytes are the JPEG from jpeg(), both for the blob and for the
            // file read from disk.
            QVERIFY(image.loadFromData(p->Data()));
            QCOMPARE(image.size(), QSize(40, 30));
        }
    }
    QCOMPARE(got, descriptions);
    QCOMPARE(pictures, withPicture);
    QCOMPARE(m->DataSource()->rowCount(), int(descriptions.size()));
    // Only in the unfiltered row are indexes 0 and 1 known to be photos 301 and 302, so their
    // weighing id, number and path are checked here.
    if (!descriptions.isEmpty() && scale == 0 && type == 0) {
        QCOMPARE(m->Photos().At(0)->WeightNbr(), QString("1"));
        QCOMPARE(m->Photos().At(0)->IdWeighting(), 301);
        QCOMPARE(m->Photos().At(1)->FilePath(), m_file);
    }
    // The missing file of photo 303 must not show up in the exception capture.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    // Clear must empty the manager's data source, not only its photo list.
    m->Clear();
    QCOMPARE(m->DataSource()->rowCount(), 0);
}

TARVALO_TEST_MAIN(TestManagerPhotoWeightingList)
#include "tst_managerphotoweightinglist.moc"
