/*
 * Checks the page of one letterhead record on its own, without a database. Line edits write
 * straight into the TLicence's Qt properties and mark it modified. The delete and set-active
 * actions report to the host through the OnLicenceChanged callback. A click on the group box emits
 * clicked. Records are added through the licence manager singleton, and cleanup releases it
 * together with the settings manager so every test starts from new managers.
 */
#include "core/cManagerSettings.h"
#include "masterdata/cManagerLicence.h"
#include "masterdata/frmOneLicenceSettings.h"
#include "masterdatafixture.h"
#include "platform/messageboxsink.h"
#include "support/testmain.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The page of one letterhead record, offscreen, without a database.
class TestFrmOneLicenceSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void editsWriteTheRecord_data();
    void editsWriteTheRecord();
    void actions_data();
    void actions();
    void clickOnThePageTellsTheHost();

private:
    std::unique_ptr<TFormResources> m_texts;
};

void TestFrmOneLicenceSettings::initTestCase()
{
    // Texts are loaded once through the shared master data fixture and kept in m_texts for the
    // whole run.
    MasterData::Case::initTexts(m_texts);
}

void TestFrmOneLicenceSettings::cleanup()
{
    TManagerLicence::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
}

void TestFrmOneLicenceSettings::editsWriteTheRecord_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("property");
    // Each row pairs an edit's object name with the TLicence property it writes.
    QTest::addRow("name") << "edtName" << "Name";
    QTest::addRow("address") << "edtAddress" << "Address";
    QTest::addRow("phone") << "edtPhone" << "Phone";
    QTest::addRow("town") << "edtLocation" << "Location";
    QTest::addRow("fax") << "edtFax" << "Fax";
}

void TestFrmOneLicenceSettings::editsWriteTheRecord()
{
    QFETCH(QString, edit);
    QFETCH(QString, property);
    TManagerLicence::GetInstance()->GetLicencesForEdit();
    TLicence *licence = TManagerLicence::GetInstance()->AddLicence();
    // The value is set through the Qt property system by name, so one test body covers every row.
    // The modified flag is cleared afterwards, so the later mark can only come from typing.
    licence->setProperty(property.toLatin1().constData(), QStringLiteral("before"));
    licence->SetIsModified(false);
    TFormOneLicenceSettings page(nullptr, licence);
    page.show();
    QCOMPARE(page.gbLicence()->title(), licence->LicenceName());
    auto *line = page.findChild<QLineEdit *>(edit);
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("before"));
    line->clear();
    // Typing key by key raises the edit's change signals as a user would.
    QTest::keyClicks(line, QStringLiteral("after"));
    // The property is written while typing, with no accept step.
    QCOMPARE(licence->property(property.toLatin1().constData()).toString(), QStringLiteral("after"));
    QVERIFY(licence->IsModified());
}

void TestFrmOneLicenceSettings::actions_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("setActive");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("errorBox");
    // Id 301 stands for a user record and 7 for a built-in one, as the row names say. Deleting the
    // built-in record must show strtxtManagerLicence002 and must not call the host.
    QTest::addRow("delete a user record") << 301 << false << 1 << "";
    QTest::addRow("delete a built-in record") << 7 << false << 0 << strtxtManagerLicence002;
    QTest::addRow("make active") << 301 << true << 1 << "";
}

void TestFrmOneLicenceSettings::actions()
{
    QFETCH(int, id);
    QFETCH(bool, setActive);
    QFETCH(int, changes);
    QFETCH(QString, errorBox);
    TLicence *licence = TManagerLicence::GetInstance()->AddLicence();
    licence->SetID(id);
    TFormOneLicenceSettings page(nullptr, licence);
    int changed = 0;
    // The callback must receive both this page and this record; each call is counted.
    page.OnLicenceChanged = [&](TFormOneLicenceSettings *host, TLicence *record) {
        QCOMPARE(host, &page);
        QCOMPARE(record, licence);
        ++changed;
    };
    MessageBoxSink boxes;
    (setActive ? page.actLicenceSetActive() : page.actLicenceDel())->trigger();
    QCOMPARE(changed, changes);
    // A box is expected only on rows with error text, and then its text must match exactly.
    QCOMPARE(boxes.count(), errorBox.isEmpty() ? 0 : 1);
    if (!errorBox.isEmpty())
        QCOMPARE(boxes.last().text, errorBox);
    if (setActive)
        QVERIFY(licence->IsActive());
    else
        QCOMPARE(licence->IsDeleted(), changes == 1);
}

void TestFrmOneLicenceSettings::clickOnThePageTellsTheHost()
{
    TLicence *licence = TManagerLicence::GetInstance()->AddLicence();
    TFormOneLicenceSettings page(nullptr, licence);
    page.show();
    QSignalSpy spy(&page, &TFormOneLicenceSettings::clicked);
    // The click lands at (5, 5) inside the group box, which is enough for one clicked signal.
    QTest::mouseClick(page.gbLicence(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.count(), 1);
}

TARVALO_TEST_MAIN(TestFrmOneLicenceSettings)
#include "tst_frmonelicencesettings.moc"
