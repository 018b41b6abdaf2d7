/*
 * Tests the element window offscreen against a fresh embedded database. init builds that database
 * for each test: one dictionary with one item, eight attribute types and four element types, and
 * it logs in as user 1. Each test opens TFormElement with an element type id and an element id,
 * where 0 means "any type" or "a new element". It then drives the editors, actions and tab pages,
 * and checks the window state, the message boxes caught by MessageBoxSink, and the rows written.
 * cleanup releases the managers before the database and the temporary files are dropped.
 */
#include "masterdatafixture.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include "core/cItemAccessGroup.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cDataSourceFiles.h"
#include "masterdata/frmAttributeMain.h"
#include "masterdata/frmElement.h"
#include "masterdata/uAncestorForFormAttribute.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "platform/nullabledatetimeedit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

using namespace MasterData;

namespace {
// Ids written into the test database by init and the tests: attribute types, element types, the
// dictionary and its item, two elements and a second user. Assertions compare stored ids against
// these names.
enum : int {
    Plate = 351,
    Axles = 352,
    Length = 353,
    Registered = 354,
    Colour = 355,
    Documents = 356,
    Photos = 358,
    Notes = 359,
    UsualVehicle = 360,
    Vehicles = 340,
    Drivers = 341,
    Boxes = 342,
    Fleets = 343,
    Colours = 301,
    Red = 401,
    Truck = 501,
    Fleet = 511,
    OtherUser = 611,
};

// Saves a 320x240 dark blue JPEG in the test directory and returns its path, or an empty string
// when saving fails.
QString writePicture(TestDataDir &dir, const QString &name)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const QString path = dir.filePath(name);
    return image.save(path, "JPG") ? path : QString();
}

// Writes the bytes to a file in the test directory and returns its path, or an empty string when
// the file cannot be opened for writing.
QString writeFile(TestDataDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

// Scans Editors() for a TFormAttributeValue whose item has IdAttributeType equal to attributeType.
// Entries of another class, or without an item, are passed over. Returns null when nothing
// matches, so callers dereference the result only for attributes that the form's element type has.
TFormAttributeValue *editorOf(TFormElement &form, int attributeType)
{
    for (TFormAncestorForAttribute *e : form.Editors())
        if (auto *v = qobject_cast<TFormAttributeValue *>(e))
            if (v->Item() && v->Item()->property("IdAttributeType").toInt() == attributeType)
                return v;
    return nullptr;
}

// The six actions that change the element or its attachments; rights() expects each visible one to
// be enabled exactly when the user may edit.
QList<QAction *> changingActions(TFormElement &form)
{
    return {form.actSave, form.actDelete, form.actAddFile, form.actDeleteFile, form.actAddPicture, form.actDeletePicture};
}
} // namespace

// The element window offscreen against an embedded database.
class TestFrmElement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void newElementIsSavedAndReopenedEqual();
    void rights_data();
    void rights();
    void typeFixedOrChosen();
    void tabsFollowTheAttributes_data();
    void tabsFollowTheAttributes();
    void changingTheTypeDiscardsAttachments();
    void pagesShowTheirButtons();
    void enterMovesToTheNextEditor();
    void closeQuestion_data();
    void closeQuestion();
    void deleteThatDeactivatesShowsItsTextAndCloses();
    void attachmentFailuresAreShown();
    void dialogVariant();
    void wheelScrollsTheEditors();

private:
    // m_texts lives for the whole test case, while m_db and m_files are created anew in init and
    // dropped in cleanup for every test.
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestDataDir> m_files;
};

void TestFrmElement::initTestCase()
{
    // Loads the form texts once, before any test opens a window.
    Case::initTexts(m_texts);
}

void TestFrmElement::cleanupTestCase()
{
    m_texts.reset();
}

void TestFrmElement::init()
{
    // The database must be valid and connected as the shared connection before the login and the
    // inserts below use it.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    m_files = std::make_unique<TestDataDir>();
    AccessFixture::logInAs(1);
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Colours', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) "
                                      "values (401, 301, 'Red', 1)")));
    // Vehicles gets all eight attributes. Its Files and Pictures attributes have no value editor,
    // which gives seven editors: the header plus six. Drivers has only Plate, Boxes only
    // Documents, and Fleets only an element attribute that points at Vehicles.
    QVERIFY(attributeType(*m_db, Plate, QStringLiteral("Plate"), AttrDataType::Text100));
    QVERIFY(attributeType(*m_db, Axles, QStringLiteral("Axles"), AttrDataType::Integer));
    QVERIFY(attributeType(*m_db, Length, QStringLiteral("Length"), AttrDataType::Real));
    QVERIFY(attributeType(*m_db, Registered, QStringLiteral("Registered"), AttrDataType::Date));
    QVERIFY(attributeType(*m_db, Colour, QStringLiteral("Colour"), AttrDataType::DictionaryItem, Colours));
    QVERIFY(attributeType(*m_db, Documents, QStringLiteral("Documents"), AttrDataType::Files));
    QVERIFY(attributeType(*m_db, Photos, QStringLiteral("Photos"), AttrDataType::Pictures));
    QVERIFY(attributeType(*m_db, Notes, QStringLiteral("Notes"), AttrDataType::FormattedText));
    QVERIFY(elementType(*m_db, Vehicles, QStringLiteral("Vehicles"),
                        {Plate, Axles, Documents, Length, Registered, Colour, Photos, Notes}));
    QVERIFY(elementType(*m_db, Drivers, QStringLiteral("Drivers"), {Plate}));
    QVERIFY(elementType(*m_db, Boxes, QStringLiteral("Boxes"), {Documents}));
    QVERIFY(attributeType(*m_db, UsualVehicle, QStringLiteral("Usual vehicle"), AttrDataType::Element, Vehicles));
    QVERIFY(elementType(*m_db, Fleets, QStringLiteral("Fleets"), {UsualVehicle}));
}

void TestFrmElement::cleanup()
{
    // Managers are released first, while the database they used still exists.
    releaseManagers();
    m_db.reset();
    m_files.reset();
}

// Creates a Vehicles element through the window, saves it, then reopens it with type 0 and checks
// every value, file and picture read back.
void TestFrmElement::newElementIsSavedAndReopenedEqual()
{
    MessageBoxSink boxes;
    const QString document = writeFile(*m_files, QStringLiteral("registration.txt"), "registered in 2024");
    const QString picture = writePicture(*m_files, QStringLiteral("front.jpg"));
    // QPointer because the window deletes itself on close; the pointer turns null once it is gone.
    QPointer<TFormElement> form = new TFormElement(Vehicles, 0, true);
    // Replaces the open-file dialog. The picture filter strtxtFormElement004 gets the JPEG and any
    // other filter gets the text file, so both add actions pick a file without user input.
    form->ChooseOpenPath = [&](const QString &, const QString &filter) {
        return filter == strtxtFormElement004 ? picture : document;
    };
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->windowTitle(), strtxtFormElement002);
    QCOMPARE(form->Editors().size(), 7);  // the header and six value editors; files and pictures have none
    QTest::keyClicks(form->HeaderEditor()->edtElementName, QStringLiteral("KR 1234"));
    QTest::keyClicks(editorOf(*form, Plate)->Control(), QStringLiteral("KR-1234"));
    auto *axles = qobject_cast<QAbstractSpinBox *>(editorOf(*form, Axles)->Control());
    // Selecting all first makes the typed digit replace the spin box's starting value instead of
    // being appended to it.
    axles->selectAll();
    QTest::keyClicks(axles, QStringLiteral("3"));
    auto *length = qobject_cast<QAbstractSpinBox *>(editorOf(*form, Length)->Control());
    length->selectAll();
    // Formatted by the current locale so the decimal separator matches what the spin box accepts.
    QTest::keyClicks(length, QLocale().toString(12.75));
    qobject_cast<NullableDateTimeEdit *>(editorOf(*form, Registered)->Control())
        ->setValue(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    auto *colour = qobject_cast<QComboBox *>(editorOf(*form, Colour)->Control());
    colour->setCurrentIndex(colour->findText(QStringLiteral("Red")));
    QTest::keyClicks(editorOf(*form, Notes)->Control(), QStringLiteral("Tidy"));

    // The files page is made current before adding, because the file actions belong to that page.
    form->pageControl()->setCurrentWidget(form->tabFiles());
    form->actAddFile->trigger();
    QCOMPARE(boxes.count(), 0);
    QAbstractItemModel *files = form->gridFiles()->sourceModel();
    QCOMPARE(files->rowCount(), 1);
    // The new row is focused on its type, for the user to choose it.
    QCOMPARE(form->gridFiles()->focusedRow(), 0);
    // After adding, the new row is focused on the type column.
    QCOMPARE(form->gridFiles()->table()->currentIndex().column(), int(TDataSourceFiles::colIdAttributeType));
    // The type is set through the model, the same path a grid edit takes.
    QVERIFY(files->setData(files->index(0, TDataSourceFiles::colIdAttributeType), int(Documents)));
    QVERIFY(files->setData(files->index(0, TDataSourceFiles::colDescription), QStringLiteral("Certificate")));

    form->pageControl()->setCurrentWidget(form->tabPictures());
    form->actAddPicture->trigger();
    QCOMPARE(boxes.count(), 0);
    QAbstractItemModel *pictures = form->gridPictures()->sourceModel();
    QCOMPARE(pictures->rowCount(), 1);
    QVERIFY(pictures->setData(pictures->index(0, TDataSourcePictures::colIdAttributeType), int(Photos)));

    // A successful save closes the window; QTRY_VERIFY waits for the deferred deletion to clear
    // the QPointer.
    form->actSave->trigger();
    QCOMPARE(boxes.count(), 0);
    QTRY_VERIFY(!form);

    // LastSavedElementId gives the id of the element just saved, which the queries below look up.
    const int id = TManagerCustomElement::GetInstance()->LastSavedElementId();
    QVERIFY(id > 300);
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from ELEMENT where ID = :ID"), {{"ID", id}}).toString(),
             QStringLiteral("KR 1234"));
    // The file row is matched by the Documents id 356 and by the file's bare name, not its full
    // path.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_FILE where ID_ELEMENT = :ID and "
                                         "ID_ATTRIBUTE_TYPE = 356 and NAME = 'registration.txt'"), {{"ID", id}}).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_PICTURE where ID_ELEMENT = :ID and "
                                         "ID_ATTRIBUTE_TYPE = 358"), {{"ID", id}}).toInt(), 1);
    // Saving sets ElementsReload so that open element lists read again.
    QVERIFY(TManagerElements::GetInstance()->ElementsReload);

    // Reopened from the list of all types: the type is loaded and fixed, every value is back.
    QPointer<TFormElement> again = new TFormElement(0, id, true);
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again));
    // Tag holds the loaded element's id.
    QCOMPARE(again->Tag(), id);
    QCOMPARE(again->windowTitle(), QStringLiteral("Element KR 1234"));
    QCOMPARE(again->HeaderEditor()->edtElementName->text(), QStringLiteral("KR 1234"));
    QVERIFY(!again->HeaderEditor()->cmbElemType->isEnabled());
    QCOMPARE(again->HeaderEditor()->cmbElemType->currentText(), QStringLiteral("Vehicles"));
    TCustomElement *element = again->Element();
    QCOMPARE(element->FindValue(Plate)->AttrValue().toString(), QStringLiteral("KR-1234"));
    QCOMPARE(element->FindValue(Axles)->AttrValue().toInt(), 3);
    QCOMPARE(element->FindValue(Length)->AttrValue().toDouble(), 12.75);
    QCOMPARE(element->FindValue(Registered)->AttrValue().toDate(), QDate(2024, 5, 6));
    QCOMPARE(element->FindValue(Colour)->AttrValue().toInt(), int(Red));
    // Notes are stored as RTF and compared after conversion to plain text.
    QCOMPARE(THelpFunctions::RtfToPlainText(element->FindValue(Notes)->AttrValueRTF().toString(), true),
             QStringLiteral("Tidy"));
    QCOMPARE(qobject_cast<QLineEdit *>(editorOf(*again, Plate)->Control())->text(), QStringLiteral("KR-1234"));
    QCOMPARE(qobject_cast<QComboBox *>(editorOf(*again, Colour)->Control())->currentText(), QStringLiteral("Red"));
    QCOMPARE(qobject_cast<QTextEdit *>(editorOf(*again, Notes)->Control())->toPlainText(), QStringLiteral("Tidy"));
    QCOMPARE(element->Files().Count(), 1);
    QCOMPARE(element->Files().At(0)->Name(), QStringLiteral("registration.txt"));
    QCOMPARE(element->Files().At(0)->Description(), QStringLiteral("Certificate"));
    QCOMPARE(element->Files().At(0)->IdAttributeType(), int(Documents));
    QCOMPARE(element->Pictures().Count(), 1);
    QCOMPARE(element->Pictures().At(0)->Name(), QStringLiteral("front.jpg"));
    // The stored picture bytes must still decode as an image.
    QVERIFY(!QImage::fromData(element->Pictures().At(0)->Data()).isNull());
    QCOMPARE(again->gridFiles()->sourceModel()->rowCount(), 1);
    // Loading alone must leave the element unchanged, which is why the close below asks nothing.
    QVERIFY(!element->HasChanges());
    // Unchanged: it closes without a question.
    again->close();
    QTRY_VERIFY(!again);
    QCOMPARE(boxes.count(), 0);
}

void TestFrmElement::rights_data()
{
    // One row per access level and ownership case. Level 10 edits any element, 8 edits nothing,
    // even a new element. 9 edits rows authored by the user, an element without author, and a new
    // element.
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("author");  // 0: none
    QTest::addColumn<int>("elementId");  // 0: a new element
    QTest::addColumn<bool>("mayEdit");
    QTest::addRow("full access, another's element") << 10 << 1 << int(Truck) << true;
    QTest::addRow("view only") << 8 << int(OtherUser) << int(Truck) << false;
    QTest::addRow("view only, new element") << 8 << 0 << 0 << false;
    QTest::addRow("own rows, own element") << 9 << int(OtherUser) << int(Truck) << true;
    QTest::addRow("own rows, another's element") << 9 << 1 << int(Truck) << false;
    QTest::addRow("own rows, element without author") << 9 << 0 << int(Truck) << true;
    QTest::addRow("own rows, new element") << 9 << 0 << 0 << true;
}

void TestFrmElement::rights()
{
    QFETCH(int, level);
    QFETCH(int, author);
    QFETCH(int, elementId);
    QFETCH(bool, mayEdit);
    // OtherUser gets the level under test, Truck is seeded with the row's author, and only then
    // does OtherUser log in so that the form reads these rights.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, OtherUser, Right::Elements, level));
    QVERIFY(element(*m_db, Truck, QStringLiteral("Truck"), Vehicles, author));
    AccessFixture::logInAs(OtherUser);
    TFormElement form(Vehicles, elementId, true);
    // The window lives on the stack, so deletion on close is turned off to avoid a second delete.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Each page's actions, as the user sees them there.
    for (QWidget *page : {form.tabData(), form.tabFiles(), form.tabPictures()}) {
        form.pageControl()->setCurrentWidget(page);
        for (QAction *a : changingActions(form))
            if (a->isVisible())
                QVERIFY2(a->isEnabled() == mayEdit, qPrintable(a->objectName()));
    }
    // Checked outside the loop, where visibility does not matter: add-file may be enabled only for
    // a user who may edit.
    QVERIFY(!form.actAddFile->isEnabled() || mayEdit);
    // OK belongs to the dialog variant and stays disabled in the window variant, whatever the
    // rights.
    QVERIFY(!form.actOk->isEnabled());
    QVERIFY(form.actClose->isEnabled());
    QVERIFY(form.actRefresh->isEnabled());
    // Closes without the save question, so no message box is raised.
    form.CloseWithoutQuery();
}

// With a type id the type combo is locked and all editors exist at once. With 0 the combo is open,
// only the header editor exists until a type is chosen, and choosing Drivers adds its one Plate
// editor and hides the files page.
void TestFrmElement::typeFixedOrChosen()
{
    TFormElement typed(Vehicles, 0, true);
    typed.setAttribute(Qt::WA_DeleteOnClose, false);
    typed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&typed));
    QVERIFY(!typed.HeaderEditor()->cmbElemType->isEnabled());
    QCOMPARE(typed.Editors().size(), 7);
    QCOMPARE(typed.Editors().first(), typed.HeaderEditor());

    TFormElement open(0, 0, true);
    open.setAttribute(Qt::WA_DeleteOnClose, false);
    open.show();
    QVERIFY(QTest::qWaitForWindowExposed(&open));
    QComboBox *type = open.HeaderEditor()->cmbElemType;
    QVERIFY(type->isEnabled());
    QCOMPARE(open.Editors().size(), 1);
    type->setCurrentIndex(type->findText(QStringLiteral("Drivers")));
    QCOMPARE(open.Element()->IdElementType(), int(Drivers));
    QCOMPARE(open.Editors().size(), 2);
    QVERIFY(editorOf(open, Plate));
    QVERIFY(!open.pageControl()->isTabVisible(open.pageControl()->indexOf(open.tabFiles())));
    typed.CloseWithoutQuery();
    open.CloseWithoutQuery();
}

void TestFrmElement::tabsFollowTheAttributes_data()
{
    // Which attachment pages each element type shows: Drivers has neither attribute kind, Boxes
    // only Files, Vehicles both.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("pictures");
    QTest::addRow("no attachments") << int(Drivers) << false << false;
    QTest::addRow("files only") << int(Boxes) << true << false;
    QTest::addRow("files and pictures") << int(Vehicles) << true << true;
}

void TestFrmElement::tabsFollowTheAttributes()
{
    QFETCH(int, type);
    QFETCH(bool, files);
    QFETCH(bool, pictures);
    TFormElement form(type, 0, true);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTabWidget *pages = form.pageControl();
    // The data page is always current and visible when the window opens.
    QCOMPARE(pages->currentWidget(), form.tabData());
    QVERIFY(pages->isTabVisible(pages->indexOf(form.tabData())));
    QCOMPARE(pages->isTabVisible(pages->indexOf(form.tabFiles())), files);
    QCOMPARE(pages->isTabVisible(pages->indexOf(form.tabPictures())), pictures);
    QCOMPARE(pages->tabPosition(), QTabWidget::East);
    if (files) {
        // The file type column offers the type's file attributes.
        const GridColumn *column = form.gridFiles()->filterModel()->column(TDataSourceFiles::colIdAttributeType);
        QVERIFY(column);
        // Exactly one choice, because Vehicles has a single Files attribute.
        QCOMPARE(column->choices.size(), 1);
        QCOMPARE(column->choices.first().value.toInt(), int(Documents));
        QCOMPARE(column->choices.first().text, QStringLiteral("Documents"));
    }
    form.CloseWithoutQuery();
}

// Adds a file under Boxes, then switches the type to Vehicles. The switch drops the file from the
// element and the grid, and rebuilds seven editors and eight values, one per Vehicles attribute.
void TestFrmElement::changingTheTypeDiscardsAttachments()
{
    MessageBoxSink boxes;
    const QString document = writeFile(*m_files, QStringLiteral("a.txt"), "a");
    TFormElement form(0, 0, true);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    // Every open-file request gets a.txt, whatever the filter.
    form.ChooseOpenPath = [&](const QString &, const QString &) { return document; };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QComboBox *type = form.HeaderEditor()->cmbElemType;
    type->setCurrentIndex(type->findText(QStringLiteral("Boxes")));
    form.pageControl()->setCurrentWidget(form.tabFiles());
    form.actAddFile->trigger();
    QCOMPARE(form.Element()->Files().Count(), 1);
    type->setCurrentIndex(type->findText(QStringLiteral("Vehicles")));
    QCOMPARE(form.Element()->Files().Count(), 0);
    QCOMPARE(form.gridFiles()->sourceModel()->rowCount(), 0);
    QCOMPARE(form.Editors().size(), 7);
    QCOMPARE(form.Element()->Values().Count(), 8);
    form.CloseWithoutQuery();
}

// Actions follow the current page: Delete only on the data page, each file or picture action only
// on its own page, and Save and Close on all three. The bottom panel with OK and Cancel stays
// hidden in the window variant.
void TestFrmElement::pagesShowTheirButtons()
{
    TFormElement form(Vehicles, 0, true);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QAction *> fileActions{form.actAddFile, form.actDeleteFile, form.actSaveFile, form.actOpenFile};
    const QList<QAction *> pictureActions{form.actAddPicture, form.actDeletePicture, form.actSavePicture,
                                          form.actOpenPicture};
    auto check = [&](bool data, bool files, bool pictures) {
        QCOMPARE(form.actDelete->isVisible(), data);
        for (QAction *a : fileActions)
            QCOMPARE(a->isVisible(), files);
        for (QAction *a : pictureActions)
            QCOMPARE(a->isVisible(), pictures);
        QVERIFY(form.actSave->isVisible());
        QVERIFY(form.actClose->isVisible());
    };
    check(true, false, false);
    form.pageControl()->setCurrentWidget(form.tabFiles());
    check(false, true, false);
    form.pageControl()->setCurrentWidget(form.tabPictures());
    check(false, false, true);
    QVERIFY(form.pnlBottom()->isHidden());
    form.CloseWithoutQuery();
}

void TestFrmElement::enterMovesToTheNextEditor()
{
    TFormElement form(Vehicles, 0, true);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    // Waits for an active window, not just an exposed one, because keyboard focus needs it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget *plate = editorOf(form, Plate)->Control();
    QWidget *axles = editorOf(form, Axles)->Control();
    QWidget *notes = editorOf(form, Notes)->Control();
    editorOf(form, Plate)->FocusEditor();
    QTRY_VERIFY(plate->hasFocus());
    // Return in Plate moves focus to Axles, the next editor in order.
    QTest::keyClick(plate, Qt::Key_Return);
    QTRY_VERIFY(axles->hasFocus());
    // The last editor is the formatted text: Enter stays in it as a new line.
    editorOf(form, Notes)->FocusEditor();
    QTRY_VERIFY(notes->hasFocus());
    QTest::keyClick(notes, Qt::Key_Return);
    QVERIFY(notes->hasFocus());
    form.CloseWithoutQuery();
}

void TestFrmElement::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("texts");
    // Answering Yes tries to save, fails because the name is empty with
    // strtxtManagerCustomElement009, and keeps the window open. Answering No closes without
    // saving.
    QTest::addRow("yes, but the element has no name") << int(MessageBoxAnswer::Yes) << false
                                                      << QStringList{strtxtModyficationQuestion,
                                                                     strtxtManagerCustomElement009};
    QTest::addRow("no") << int(MessageBoxAnswer::No) << true << QStringList{strtxtModyficationQuestion};
}

void TestFrmElement::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QStringList, texts);
    MessageBoxSink boxes;
    // The prepared answer is given to the next message box, which is the modification question.
    boxes.answerNext(MessageBoxAnswer(answer));
    QPointer<TFormElement> form = new TFormElement(Drivers, 0, true);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::keyClicks(editorOf(*form, Plate)->Control(), QStringLiteral("KR-1"));
    form->close();
    // Lets the close handling and its message boxes run before the texts are read.
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts(), texts);
    if (closes) {
        QTRY_VERIFY(!form);
        // Nothing above the seeded ids was written, so the No answer saved nothing.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT where ID > 300")).toInt(), 0);
    } else {
        QVERIFY(form);
        QVERIFY(form->isVisible());
        form->CloseWithoutQuery();
        QTRY_VERIFY(!form);
    }
}

// Truck is referenced by Fleet 1 through the Usual vehicle value 801. Deleting it after a Yes
// shows an information box and closes the window. The row stays with IS_ACTIVE 0 and IS_DELETED 0.
void TestFrmElement::deleteThatDeactivatesShowsItsTextAndCloses()
{
    QVERIFY(element(*m_db, Truck, QStringLiteral("Truck"), Vehicles));
    QVERIFY(element(*m_db, Fleet, QStringLiteral("Fleet 1"), Fleets));
    QVERIFY(m_db->exec(QStringLiteral("insert into ELEM_ATTR_VALUE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, VALUE_ID_ELEMENT, "
                                      "ID_AUTHOR) values (801, 511, 360, 501, 1)")));
    MessageBoxSink boxes;
    boxes.answerNext(MessageBoxAnswer::Yes);
    QPointer<TFormElement> form = new TFormElement(0, Truck, true);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Cleared beforehand, so the check after the deletion shows that the deletion set it.
    TManagerElements::GetInstance()->ElementsReload = false;
    form->actDelete->trigger();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.boxes().at(0).text, strtxtFormElement005);
    QCOMPARE(boxes.boxes().at(1).kind, MessageBoxKind::Information);
    QVERIFY(!boxes.boxes().at(1).text.isEmpty());
    QTRY_VERIFY(!form);
    QVERIFY(TManagerElements::GetInstance()->ElementsReload);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_ACTIVE from ELEMENT where ID = 501")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from ELEMENT where ID = 501")).toInt(), 0);
}

// A path to a file that does not exist gives one warning, strtxtManagerCustomElement002, and adds
// no file. An empty path, as from a cancelled dialog, adds nothing and raises no box.
void TestFrmElement::attachmentFailuresAreShown()
{
    MessageBoxSink boxes;
    TFormElement form(Vehicles, 0, true);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.ChooseOpenPath = [&](const QString &, const QString &) { return m_files->filePath(QStringLiteral("missing.txt")); };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.pageControl()->setCurrentWidget(form.tabFiles());
    form.actAddFile->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, strtxtManagerCustomElement002);
    QCOMPARE(form.Element()->Files().Count(), 0);
    // Cancelled choice: nothing at all.
    form.ChooseOpenPath = [](const QString &, const QString &) { return QString(); };
    form.actAddPicture->trigger();
    QCOMPARE(boxes.count(), 1);
    form.CloseWithoutQuery();
}

// ExecuteModal runs its own event loop, so the checks run from a zero-delay timer. The timer polls
// up to 200 times, 10 ms apart, for the modal widget. A QVERIFY failing inside the lambda only
// returns from it, so checked proves the lambda ran to its end. Cancel returns false and writes
// nothing, while OK saves the element and returns true.
void TestFrmElement::dialogVariant()
{
    MessageBoxSink boxes;
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
        QWidget *modal = nullptr;
        for (int i = 0; !modal && i < 200; ++i) {
            QTest::qWait(10);
            modal = QApplication::activeModalWidget();
        }
        auto *form = qobject_cast<TFormElement *>(modal);
        QVERIFY(form);
        QVERIFY(!form->IsMdiChild());
        QVERIFY(!form->actSave->isVisible());
        QVERIFY(form->pnlBottom()->isVisible());
        QVERIFY(form->actOk->isEnabled());
        QVERIFY(!form->AskSaveOnClose);
        QTest::keyClicks(form->HeaderEditor()->edtElementName, QStringLiteral("Never saved"));
        // Escape in an editor is kept from the dialog.
        QTest::keyClick(form->HeaderEditor()->edtElementName, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        checked = true;
        form->btnCancel->click();
    });
    QVERIFY(!TFormElement::ExecuteModal(nullptr, Drivers, 0));
    QVERIFY(checked);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT where NAME = 'Never saved'")).toInt(), 0);

    // Second run: the element is named and OK is clicked, so ExecuteModal returns true and the
    // name is stored.
    QTimer::singleShot(0, [] {
        QWidget *modal = nullptr;
        for (int i = 0; !modal && i < 200; ++i) {
            QTest::qWait(10);
            modal = QApplication::activeModalWidget();
        }
        auto *form = qobject_cast<TFormElement *>(modal);
        QVERIFY(form);
        QTest::keyClicks(form->HeaderEditor()->edtElementName, QStringLiteral("Saved with OK"));
        form->btnOk->click();
    });
    QVERIFY(TFormElement::ExecuteModal(nullptr, Drivers, 0));
    const int id = TManagerCustomElement::GetInstance()->LastSavedElementId();
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from ELEMENT where ID = :ID"), {{"ID", id}}).toString(),
             QStringLiteral("Saved with OK"));
}

// The window is sized 400x200 so that the editors overflow the scroll box. The bar starts at 100,
// and one wheel notch up (angle delta 120) must bring it to 76, that is 24 pixels per notch.
void TestFrmElement::wheelScrollsTheEditors()
{
    TFormElement form(Vehicles, 0, true);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.resize(400, 200);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QScrollBar *bar = form.scrollBox()->verticalScrollBar();
    QVERIFY(bar->maximum() > 100);
    bar->setValue(100);
    QWidget *viewport = form.scrollBox()->viewport();
    QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(bar->value(), 100 - 24);
    form.CloseWithoutQuery();
}

// Builds the test executable's main function for this class.
TARVALO_TEST_MAIN(TestFrmElement)
#include "tst_frmelement.moc"
