/*
 * Drives offscreen the attribute editors that CreateAttributeEditor and the combo factories build
 * for each data type, against a fresh TestDatabase per case. init fills that database with a
 * Colours dictionary and a Trucks element type. Each case binds an editor to a
 * TElemAttribTypeValue from makeValue, acts through the control, keys or actions, and then reads
 * back AttrValue or AttrValueRTF, IsModified and the binding count. Dialogs opened by combo
 * actions are answered through onNextModal, which is armed before the action so it runs while the
 * dialog is up. cleanup releases the managers before dropping the database.
 */
#include "masterdatafixture.h"
#include "support/testmain.h"

#include "core/cItemAccessGroup.h"
#include "core/frmDictionaryItem.h"
#include "masterdata/frmAttributeCheckBox.h"
#include "masterdata/frmAttributeComboBox.h"
#include "masterdata/frmAttributeDateEdit.h"
#include "masterdata/frmAttributeMain.h"
#include "masterdata/frmAttributeRichEdit.h"
#include "masterdata/frmAttributeSeriesID.h"
#include "masterdata/frmAttributeSpinEdit.h"
#include "masterdata/frmAttributeTextEdit.h"
#include "masterdata/frmAttributeTimeEdit.h"
#include "masterdata/frmElement.h"
#include "masterdata/frmSearcher.h"
#include "masterdata/uAttributeEditors.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "platform/nullabledatetimeedit.h"
#include "platform/rtfcodec.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MasterData;

namespace {
// These are the IDs of the rows init inserts: the items hang off Colours and the trucks off
// Trucks, and Green and TruckB are inserted inactive.
enum : int {
    Colours = 301,
    Red = 401,
    Green = 402,  // inactive
    Blue = 403,
    Trucks = 310,
    TruckA = 501,
    TruckB = 502,  // inactive
    // OtherUser is created only by the access case, with view-level rights.
    OtherUser = 601,
};

// A value of an attribute of a data type, stored (id 77) unless the value is invalid.
std::unique_ptr<TElemAttribTypeValue> makeValue(int dataType, int kind = 0, const QVariant &stored = QVariant())
{
    auto value = std::make_unique<TElemAttribTypeValue>();
    value->SetName(QStringLiteral("Attribute %1").arg(dataType));
    value->SetIdDictDataType(dataType);
    value->SetIdKind(kind);
    // The attribute-type ID is 900 plus the data type, for example 917 for type 17, so each data
    // type gets its own.
    value->SetIdAttributeType(900 + dataType);
    value->SetID(77);
    // Formatted text keeps its value in the RTF slot, and every other type keeps it in AttrValue.
    if (dataType == AttrDataType::FormattedText)
        value->SetAttrValueRTF(stored);
    else
        value->SetAttrValue(stored);
    // The flag is cleared after the setters, so every case starts from an unmodified value
    // whatever the setters did to it.
    value->SetIsModified(false);
    return value;
}

int kindOf(int dataType)
{
    if (dataType == AttrDataType::DictionaryItem)
        return Colours;
    if (dataType == AttrDataType::Element)
        return Trucks;
    return 0;
}

// Runs work on the next modal window once it is up, then closes whatever is left.
void onNextModal(std::function<void(QWidget *)> work)
{
    // The zero-delay timer fires once an event loop runs, which after the triggering call means
    // the modal dialog's own loop.
    QTimer::singleShot(0, [work] {
        QWidget *modal = QApplication::activeModalWidget();
        // Polls up to 100 times at 10 ms, about one second, for the modal widget to appear.
        for (int i = 0; !modal && i < 100; ++i) {
            QTest::qWait(10);
            modal = QApplication::activeModalWidget();
        }
        QVERIFY2(modal, "no modal window came up");
        // work is expected to finish the dialog itself, for example by triggering its OK action.
        work(modal);
    });
}
} // namespace

// The attribute editors offscreen against an embedded database: each data type's editor
// writes what the user does into the bound value and resets it for the next record.
class TestAttributeEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void factoryBuildsTheEditorOfEachDataType_data();
    void factoryBuildsTheEditorOfEachDataType();
    void userEditWritesTheValue_data();
    void userEditWritesTheValue();
    void showingAStoredValueLeavesItUnmodified_data();
    void showingAStoredValueLeavesItUnmodified();
    void resetForNewRecord_data();
    void resetForNewRecord();
    void emptiedDateIsNull_data();
    void emptiedDateIsNull();
    void sizeTypes_data();
    void sizeTypes();
    void focusedControlIsLightYellow();
    void enterAndEscapeStayInTheEditors_data();
    void enterAndEscapeStayInTheEditors();
    void enterAndTabMoveToTheNextEditor_data();
    void enterAndTabMoveToTheNextEditor();
    void formattedTextAlignsAndRaises();
    void plainTextEditorHasNoFormatButtons();
    void textLengthsAreLimited();
    void comboKeepsAnInactiveCurrentEntry();
    void comboEmptyEntryStoresZero();
    void comboButtons_data();
    void comboButtons();
    void addWithoutAccessWarnsAndOpensNothing_data();
    void addWithoutAccessWarnsAndOpensNothing();
    void addDictionaryItemSelectsIt();
    void addElementSelectsIt();
    void searchButtonChoosesAnEntry();
    void headerEditsTheElement();
    void seriesChooserKeepsOrEmptiesItsText();

private:
    // The form resources live for the whole run: they are created in initTestCase and freed in
    // cleanupTestCase.
    std::unique_ptr<TFormResources> m_texts;
    // init replaces the database for each case and cleanup drops it.
    std::unique_ptr<TestDatabase> m_db;
};

void TestAttributeEditors::initTestCase()
{
    Case::initTexts(m_texts);
    // The combo hooks are installed once for the whole run, before any combo editor is built.
    TFormElement::InstallComboHooks();
}

void TestAttributeEditors::cleanupTestCase()
{
    m_texts.reset();
}

void TestAttributeEditors::init()
{
    // The database is connected for shared use before logging in as user 1 and inserting the
    // dictionary rows, so the managers see the same data the test writes.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    AccessFixture::logInAs(1);
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Colours', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) "
                                      "values (401, 301, 'Red', 1, 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) "
                                      "values (402, 301, 'Green', 0, 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) "
                                      "values (403, 301, 'Blue', 1, 1)")));
    // Plate is the only attribute of the Trucks type, so elementType also creates link row 3101.
    QVERIFY(attributeType(*m_db, 351, QStringLiteral("Plate"), AttrDataType::Text100));
    QVERIFY(elementType(*m_db, Trucks, QStringLiteral("Trucks"), {351}));
    QVERIFY(element(*m_db, TruckA, QStringLiteral("Truck A"), Trucks));
    // Truck B is inserted with author 1 and active set to false.
    QVERIFY(element(*m_db, TruckB, QStringLiteral("Truck B"), Trucks, 1, false));
}

void TestAttributeEditors::cleanup()
{
    // Managers are released before the database is destroyed, and init builds both anew for the
    // next case.
    releaseManagers();
    m_db.reset();
}

void TestAttributeEditors::factoryBuildsTheEditorOfEachDataType_data()
{
    // Each row maps a data-type number to the editor class and to the class of the control it
    // wraps. An empty class name means the factory returns null, as for files, pictures and 23.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("control");
    QTest::addRow("11 integer") << 11 << "TFormAttributeSpinEdit" << "QSpinBox";
    QTest::addRow("12 real") << 12 << "TFormAttributeSpinEdit" << "QDoubleSpinBox";
    QTest::addRow("13 date") << 13 << "TFormAttributeDateEdit" << "NullableDateTimeEdit";
    QTest::addRow("14 date and time") << 14 << "TFormAttributeDateEdit" << "NullableDateTimeEdit";
    QTest::addRow("15 time") << 15 << "TFormAttributeTimeEdit" << "NullableDateTimeEdit";
    QTest::addRow("16 dictionary") << 16 << "TFormAttributeComboBox" << "QComboBox";
    QTest::addRow("17 text") << 17 << "TFormAttributeTextEdit" << "QLineEdit";
    QTest::addRow("18 long text") << 18 << "TFormAttributeRichEdit" << "QPlainTextEdit";
    QTest::addRow("19 yes/no") << 19 << "TFormAttributeCheckBox" << "QCheckBox";
    QTest::addRow("20 files") << 20 << "" << "";
    QTest::addRow("21 element") << 21 << "TFormAttributeComboBox" << "QComboBox";
    QTest::addRow("22 pictures") << 22 << "" << "";
    QTest::addRow("24 formatted text") << 24 << "TFormAttributeRichEdit" << "QTextEdit";
    QTest::addRow("unknown") << 23 << "" << "";
}

void TestAttributeEditors::factoryBuildsTheEditorOfEachDataType()
{
    QFETCH(int, dataType);
    QFETCH(QString, className);
    QFETCH(QString, control);
    QWidget host;
    auto value = makeValue(dataType, kindOf(dataType));
    // The arguments after the value are size type 1 and two flags set to true; the unique_ptr
    // deletes the editor before host goes away.
    std::unique_ptr<TFormAncestorForAttribute> editor(CreateAttributeEditor(&host, value.get(), 1, true, true));
    if (className.isEmpty()) {
        QVERIFY(!editor);
        return;
    }
    QVERIFY(editor);
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), className);
    auto *valueEditor = qobject_cast<TFormAttributeValue *>(editor.get());
    QVERIFY(valueEditor);
    QCOMPARE(QString::fromLatin1(valueEditor->Control()->metaObject()->className()), control);
    // The editor must be bound to exactly the value passed in, and its label must show that
    // value's name.
    QCOMPARE(valueEditor->Item(), value.get());
    QCOMPARE(valueEditor->lblAttrName->text(), value->Name());
    // BindingCount is 1 while the editor lives and drops to 0 once it is destroyed.
    QCOMPARE(value->BindingCount(), 1);
    editor.reset();
    QCOMPARE(value->BindingCount(), 0);
}

void TestAttributeEditors::userEditWritesTheValue_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QVariant>("expected");
    QTest::addRow("11 integer") << 11 << QVariant(42);
    QTest::addRow("12 real") << 12 << QVariant(12.5);
    QTest::addRow("13 date") << 13 << QVariant(QDate(2026, 3, 4));
    QTest::addRow("14 date and time") << 14 << QVariant(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    QTest::addRow("15 time") << 15 << QVariant(QTime(10, 20, 30));
    QTest::addRow("16 dictionary") << 16 << QVariant(int(Blue));
    QTest::addRow("17 text") << 17 << QVariant(QStringLiteral("Hello"));
    // In the long-text editor Return inserts a line break instead of moving on, so the value holds
    // two lines.
    QTest::addRow("18 long text: Enter starts a line") << 18 << QVariant(QStringLiteral("one\ntwo"));
    QTest::addRow("19 yes/no") << 19 << QVariant(true);
    QTest::addRow("21 element") << 21 << QVariant(int(TruckA));
    QTest::addRow("24 formatted text") << 24 << QVariant(QStringLiteral("Bold"));
}

void TestAttributeEditors::userEditWritesTheValue()
{
    QFETCH(int, dataType);
    QFETCH(QVariant, expected);
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto value = makeValue(dataType, kindOf(dataType));
    // The editor is parented to host and freed with it at the end of the case.
    auto *editor = qobject_cast<TFormAttributeValue *>(CreateAttributeEditor(&host, value.get(), 1, true, true));
    QVERIFY(editor);
    layout->addWidget(editor);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Showing the empty value must not mark it as modified; only the edits below may do that.
    QVERIFY(!value->IsModified());
    editor->FocusEditor();
    QWidget *control = editor->Control();

    switch (dataType) {
    case 11:
    case 12: {
        auto *spin = qobject_cast<QAbstractSpinBox *>(control);
        spin->selectAll();
        // The real value is typed in the current locale's format, so the decimal separator matches
        // what the spin box parses.
        QTest::keyClicks(spin, dataType == 11 ? QStringLiteral("42") : QLocale().toString(12.5));
        break;
    }
    case 13:
    case 14:
    case 15: {
        auto *edit = qobject_cast<NullableDateTimeEdit *>(control);
        // Date-only and time-only editors still take a QDateTime, with 30 Dec 1899 as the date
        // part for the time editor; below only the relevant part is compared.
        const QDateTime dt = dataType == 13   ? QDateTime(QDate(2026, 3, 4), QTime(0, 0))
                             : dataType == 14 ? QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30))
                                              : QDateTime(QDate(1899, 12, 30), QTime(10, 20, 30));
        edit->setValue(dt);
        break;
    }
    case 16:
    case 21: {
        auto *combo = qobject_cast<QComboBox *>(control);
        // Entries are picked by their shown name, while the stored value is the row ID: Blue 403
        // or TruckA 501.
        combo->setCurrentIndex(combo->findText(dataType == 16 ? QStringLiteral("Blue") : QStringLiteral("Truck A")));
        break;
    }
    case 17:
    case 24:
        QTest::keyClicks(control, expected.toString());
        break;
    case 18:
        QTest::keyClicks(control, QStringLiteral("one"));
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClicks(control, QStringLiteral("two"));
        break;
    case 19:
        // Space toggles the initially unchecked box, so the value becomes true.
        QTest::keyClick(control, Qt::Key_Space);
        break;
    }

    // Every edit path must set the modified flag before the value is compared.
    QVERIFY(value->IsModified());
    switch (dataType) {
    // Date and time editors store a QDateTime, so only the date or time part is compared.
    case 13:
        QCOMPARE(value->AttrValue().toDateTime().date(), expected.toDate());
        break;
    case 15:
        QCOMPARE(value->AttrValue().toDateTime().time(), expected.toTime());
        break;
    case 12:
        QCOMPARE(value->AttrValue().toDouble(), expected.toDouble());
        break;
    // Formatted text is stored as RTF in AttrValueRTF, and its plain text must be the single line
    // typed.
    case 24: {
        const QString rtf = value->AttrValueRTF().toString();
        QVERIFY2(RtfCodec::isRtf(rtf), qPrintable(rtf));
        QCOMPARE(RtfCodec::toPlainLines(rtf), QStringList{expected.toString()});
        break;
    }
    default:
        QCOMPARE(value->AttrValue(), expected);
    }
}

void TestAttributeEditors::showingAStoredValueLeavesItUnmodified_data()
{
    // stored is the value the editor is built with, and shown is the text its control must
    // display.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addRow("11 integer") << 11 << QVariant(7) << "7";
    QTest::addRow("12 real") << 12 << QVariant(2.25) << QLocale().toString(2.25);
    // A whole real number is shown without decimals, as 3.
    QTest::addRow("12 real without decimals") << 12 << QVariant(3.0) << "3";
    // Dates and times are shown year first, and times include seconds.
    QTest::addRow("13 date") << 13 << QVariant(QDate(2025, 1, 31)) << "2025-01-31";
    QTest::addRow("14 date and time") << 14 << QVariant(QDateTime(QDate(2025, 1, 31), QTime(8, 5))) << "2025-01-31 08:05:00";
    QTest::addRow("15 time") << 15 << QVariant(QTime(8, 5)) << "08:05:00";
    QTest::addRow("16 dictionary") << 16 << QVariant(int(Red)) << "Red";
    QTest::addRow("17 text") << 17 << QVariant(QStringLiteral("stored")) << "stored";
    QTest::addRow("18 long text") << 18 << QVariant(QStringLiteral("a\nb")) << "a\nb";
    // For the check box, shown spells its checked state as true or false.
    QTest::addRow("19 yes/no") << 19 << QVariant(true) << "true";
    QTest::addRow("21 element") << 21 << QVariant(int(TruckA)) << "Truck A";
    QTest::addRow("24 formatted text") << 24 << QVariant(RtfCodec::fromPlainText(QStringLiteral("rich"))) << "rich";
}

void TestAttributeEditors::showingAStoredValueLeavesItUnmodified()
{
    QFETCH(int, dataType);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QWidget host;
    auto value = makeValue(dataType, kindOf(dataType), stored);
    std::unique_ptr<TFormAncestorForAttribute> form(CreateAttributeEditor(&host, value.get(), 1, true, true));
    auto *editor = qobject_cast<TFormAttributeValue *>(form.get());
    QVERIFY(editor);
    // Loading a stored value into the control must not count as an edit.
    QVERIFY(!value->IsModified());
    QWidget *control = editor->Control();
    // At most one cast matches each control. QTextEdit and QPlainTextEdit are unrelated classes,
    // and both spin boxes derive from QAbstractSpinBox, so text is set once.
    QString text;
    if (auto *w = qobject_cast<QAbstractSpinBox *>(control))
        text = w->text();
    if (auto *w = qobject_cast<QComboBox *>(control))
        text = w->currentText();
    if (auto *w = qobject_cast<QLineEdit *>(control))
        text = w->text();
    if (auto *w = qobject_cast<QPlainTextEdit *>(control))
        text = w->toPlainText();
    if (auto *w = qobject_cast<QTextEdit *>(control))
        text = w->toPlainText();
    if (auto *w = qobject_cast<QCheckBox *>(control))
        text = w->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    QCOMPARE(text, shown);
}

void TestAttributeEditors::resetForNewRecord_data()
{
    // before is the stored value, and clear says whether ResetForNewRecord empties the editor.
    // after is the value expected afterwards, and modified says whether the value counts as
    // changed for the new record.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<bool>("modified");
    // A default QVariant stands for a null value, as distinct from the empty string in empty.
    const QVariant null;
    const QVariant text(QStringLiteral("kept"));
    const QVariant empty{QString()};
    const QVariant date(QDate(2025, 6, 1));
    const QVariant time(QTime(6, 30));
    // A kept value that is not empty is flagged modified so the new record carries it, while kept
    // empty or null values are not flagged.
    QTest::addRow("text kept") << 17 << text << false << text << true;
    QTest::addRow("empty text kept") << 17 << empty << false << empty << false;
    QTest::addRow("null text kept") << 17 << null << false << null << false;
    QTest::addRow("text cleared") << 17 << text << true << empty << false;
    QTest::addRow("long text kept") << 18 << text << false << text << true;
    QTest::addRow("empty long text kept") << 18 << empty << false << empty << false;
    QTest::addRow("long text cleared") << 18 << text << true << empty << false;
    QTest::addRow("formatted text kept") << 24 << QVariant(RtfCodec::fromPlainText(QStringLiteral("x"))) << false
                                         << QVariant(RtfCodec::fromPlainText(QStringLiteral("x"))) << true;
    QTest::addRow("empty formatted text kept") << 24 << empty << false << empty << false;
    QTest::addRow("formatted text cleared") << 24 << QVariant(RtfCodec::fromPlainText(QStringLiteral("x"))) << true
                                            << empty << false;
    QTest::addRow("integer kept") << 11 << QVariant(5) << false << QVariant(5) << true;
    // Zero and false count as real values for integers and check boxes, so keeping them still sets
    // the flag.
    QTest::addRow("zero integer kept: always saved") << 11 << QVariant(0) << false << QVariant(0) << true;
    // Clearing leaves each type in its empty form, with the flag unset: empty text, 0, 0.0, null
    // dates and times, false, or item 0 for combos.
    QTest::addRow("integer cleared") << 11 << QVariant(5) << true << QVariant(0) << false;
    QTest::addRow("real kept") << 12 << QVariant(1.5) << false << QVariant(1.5) << true;
    QTest::addRow("real cleared") << 12 << QVariant(1.5) << true << QVariant(0.0) << false;
    QTest::addRow("date kept") << 13 << date << false << date << true;
    QTest::addRow("null date kept") << 13 << null << false << null << false;
    QTest::addRow("date cleared") << 13 << date << true << null << false;
    QTest::addRow("date and time cleared") << 14 << QVariant(QDateTime(QDate(2025, 6, 1), QTime(1, 2))) << true << null
                                           << false;
    QTest::addRow("time kept") << 15 << time << false << time << true;
    QTest::addRow("null time kept") << 15 << null << false << null << false;
    QTest::addRow("time cleared") << 15 << time << true << null << false;
    QTest::addRow("yes kept") << 19 << QVariant(true) << false << QVariant(true) << true;
    QTest::addRow("no kept: always saved") << 19 << QVariant(false) << false << QVariant(false) << true;
    QTest::addRow("yes cleared") << 19 << QVariant(true) << true << QVariant(false) << false;
    QTest::addRow("dictionary item kept") << 16 << QVariant(int(Red)) << false << QVariant(int(Red)) << true;
    // 0 means no dictionary item, so keeping it is no change.
    QTest::addRow("no dictionary item kept") << 16 << QVariant(0) << false << QVariant(0) << false;
    QTest::addRow("dictionary item cleared") << 16 << QVariant(int(Red)) << true << QVariant(0) << false;
    QTest::addRow("element kept") << 21 << QVariant(int(TruckA)) << false << QVariant(int(TruckA)) << true;
    // A null element stays null when kept; 0 appears only when the editor is cleared.
    QTest::addRow("null element kept") << 21 << null << false << null << false;
    QTest::addRow("element cleared") << 21 << QVariant(int(TruckA)) << true << QVariant(0) << false;
}

void TestAttributeEditors::resetForNewRecord()
{
    QFETCH(int, dataType);
    QFETCH(QVariant, before);
    QFETCH(bool, clear);
    QFETCH(QVariant, after);
    QFETCH(bool, modified);
    QWidget host;
    auto value = makeValue(dataType, kindOf(dataType), before);
    std::unique_ptr<TFormAncestorForAttribute> form(CreateAttributeEditor(&host, value.get(), 1, true, true));
    auto *editor = qobject_cast<TFormAttributeValue *>(form.get());
    QVERIFY(editor);
    editor->ResetForNewRecord(clear);
    // The value's ID, 77 from makeValue, is reset to 0 whether or not the editor is cleared.
    QCOMPARE(value->Id(), 0);
    QCOMPARE(value->IsModified(), modified);
    // Formatted text is read from the RTF slot, and every other type from AttrValue.
    const QVariant actual = dataType == 24 ? value->AttrValueRTF() : value->AttrValue();
    if (after.isNull()) {
        QVERIFY2(actual.isNull(), qPrintable(actual.toString()));
    } else if (dataType == 13) {
        // The edit gives its date as a date with time.
        QCOMPARE(actual.toDateTime().date(), after.toDate());
    } else if (dataType == 15) {
        // A time may come back either as a QTime or inside a QDateTime, and both forms are
        // accepted.
        QCOMPARE(actual.typeId() == QMetaType::QTime ? actual.toTime() : actual.toDateTime().time(), after.toTime());
    } else if (dataType == 12) {
        QCOMPARE(actual.toDouble(), after.toDouble());
    } else {
        // The remaining types are compared through toString, so the exact variant type does not
        // matter.
        QCOMPARE(actual.toString(), after.toString());
    }
    if (!clear)
        return;
    // The control shows the reset value, and showing it changed nothing.
    QWidget *control = editor->Control();
    // The casts below check the control's own display after a clear, one control class at a time.
    if (auto *w = qobject_cast<QLineEdit *>(control))
        QCOMPARE(w->text(), QString());
    if (auto *w = qobject_cast<QPlainTextEdit *>(control))
        QCOMPARE(w->toPlainText(), QString());
    if (auto *w = qobject_cast<QTextEdit *>(control))
        QCOMPARE(w->toPlainText(), QString());
    if (auto *w = qobject_cast<QSpinBox *>(control))
        QCOMPARE(w->value(), 0);
    if (auto *w = qobject_cast<QDoubleSpinBox *>(control))
        QCOMPARE(w->value(), 0.0);
    if (auto *w = qobject_cast<NullableDateTimeEdit *>(control))
        QVERIFY(w->isEmpty());
    if (auto *w = qobject_cast<QCheckBox *>(control))
        QVERIFY(!w->isChecked());
    // Index 0 is the empty entry at the top of each combo.
    if (auto *w = qobject_cast<QComboBox *>(control))
        QCOMPARE(w->currentIndex(), 0);
    // Long and formatted text clear both slots, so neither plain nor RTF text is left behind.
    if (dataType == 24 || dataType == 18) {
        QCOMPARE(value->AttrValue().toString(), QString());
        QCOMPARE(value->AttrValueRTF().toString(), QString());
    }
    // Showing the cleared value in the control must not set the flag again.
    QVERIFY(!value->IsModified());
}

void TestAttributeEditors::emptiedDateIsNull_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addRow("date") << 13;
    QTest::addRow("date and time") << 14;
    QTest::addRow("time") << 15;
}

void TestAttributeEditors::emptiedDateIsNull()
{
    QFETCH(int, dataType);
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    // All three types start from a full QDateTime, and the editor is built with both flags false.
    auto value = makeValue(dataType, 0, QDateTime(QDate(2025, 6, 1), QTime(6, 30)));
    auto *editor = qobject_cast<TFormAttributeValue *>(CreateAttributeEditor(&host, value.get(), 1, false, false));
    layout->addWidget(editor);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *edit = qobject_cast<NullableDateTimeEdit *>(editor->Control());
    QVERIFY(edit);
    QVERIFY(!edit->isEmpty());
    editor->FocusEditor();
    edit->selectAll();
    // Deleting the selected text empties the edit completely.
    QTest::keyClick(edit, Qt::Key_Delete);
    QVERIFY(edit->isEmpty());
    QVERIFY(value->IsModified());
    QVERIFY2(value->AttrValue().isNull(), "an emptied edit stores Null, not an invalid date");
}

void TestAttributeEditors::sizeTypes_data()
{
    // Size type 1 keeps the form's own font, and sizes 2 and 3 set 12 and 16 points. Long text
    // also gets a fixed height of 50 or 80 pixels at sizes 1 and 2, and formatted text gets 100 at
    // size 3.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("sizeType");
    QTest::addColumn<int>("fontSize");    // 0: the form's own
    QTest::addColumn<int>("editHeight");  // formatted-text editors only; 0 otherwise
    QTest::addRow("text, size 1") << 17 << 1 << 0 << 0;
    QTest::addRow("text, size 2") << 17 << 2 << 12 << 0;
    QTest::addRow("text, size 3") << 17 << 3 << 16 << 0;
    QTest::addRow("combo, size 3") << 16 << 3 << 16 << 0;
    QTest::addRow("long text, size 1") << 18 << 1 << 0 << 50;
    QTest::addRow("long text, size 2") << 18 << 2 << 12 << 80;
    QTest::addRow("formatted, size 3") << 24 << 3 << 16 << 100;
}

void TestAttributeEditors::sizeTypes()
{
    QFETCH(int, dataType);
    QFETCH(int, sizeType);
    QFETCH(int, fontSize);
    QFETCH(int, editHeight);
    QWidget host;
    auto value = makeValue(dataType, kindOf(dataType));
    std::unique_ptr<TFormAncestorForAttribute> form(CreateAttributeEditor(&host, value.get(), sizeType, true, true));
    auto *editor = qobject_cast<TFormAttributeValue *>(form.get());
    QVERIFY(editor);
    // Size 1 is checked against the editor's own font, so the test holds whatever the default
    // point size is.
    const int expected = fontSize ? fontSize : editor->font().pointSize();
    QCOMPARE(editor->Control()->font().pointSize(), expected);
    QCOMPARE(editor->lblAttrName->font().pointSize(), expected);
    if (editHeight)
        QCOMPARE(editor->Control()->height(), editHeight);
    // The control sits under the label, and the form ends 3 pixels below it.
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(form.get());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // When the control sits in a child container rather than directly in the editor, that
    // container is the row that gets measured.
    const QWidget *row = editor->Control()->parentWidget() == editor ? editor->Control() : editor->Control()->parentWidget();
    QVERIFY(row->geometry().top() >= editor->lblAttrName->geometry().bottom());
    // bottom() is the last pixel row, hence the +1. For example, a row ending at y=40 gives a form
    // height of 44.
    QCOMPARE(editor->height(), row->geometry().bottom() + 1 + 3);
}

void TestAttributeEditors::focusedControlIsLightYellow()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto first = makeValue(17);
    auto second = makeValue(11);
    auto *a = qobject_cast<TFormAttributeValue *>(CreateAttributeEditor(&host, first.get(), 1, false, false));
    auto *b = qobject_cast<TFormAttributeValue *>(CreateAttributeEditor(&host, second.get(), 1, false, false));
    layout->addWidget(a);
    layout->addWidget(b);
    host.show();
    // The window has to be active, not only exposed, before focus can land on a control.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // For a value editor FocusEditor returns false. Focus is checked with QTRY because it arrives
    // through the event loop.
    QVERIFY(!a->FocusEditor());
    QTRY_VERIFY(a->Control()->hasFocus());
    // The focused control's base colour becomes the light yellow.
    QCOMPARE(a->Control()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xA8));
    b->FocusEditor();
    QTRY_VERIFY(b->Control()->hasFocus());
    QCOMPARE(b->Control()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xA8));
    // When focus moves to b, a's control gets its normal base colour back.
    QVERIFY(a->Control()->palette().color(QPalette::Base) != QColor(0xFF, 0xFF, 0xA8));
}

void TestAttributeEditors::enterAndEscapeStayInTheEditors_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addRow("integer") << 11;
    QTest::addRow("real") << 12;
    QTest::addRow("date") << 13;
    QTest::addRow("time") << 15;
    QTest::addRow("dictionary") << 16;
    QTest::addRow("text") << 17;
    QTest::addRow("yes/no") << 19;
    QTest::addRow("element") << 21;
}

void TestAttributeEditors::enterAndEscapeStayInTheEditors()
{
    QFETCH(int, dataType);
    // A dialog with a default button: Enter and Escape in an editor neither accept nor reject it.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto value = makeValue(dataType, kindOf(dataType));
    auto *editor = qobject_cast<TFormAttributeValue *>(CreateAttributeEditor(&dialog, value.get(), 1, true, true));
    layout->addWidget(editor);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // The default button would take Enter, and Escape would normally reject the dialog.
    ok->setDefault(true);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QList<int> forwarded;
    // OnAttrKeyDown receives each key the editor handles, so its owner can react to it; here the
    // handler only records the keys.
    editor->OnAttrKeyDown = [&forwarded](TFormAncestorForAttribute *, int &key, Qt::KeyboardModifiers) {
        forwarded << key;
    };
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    editor->FocusEditor();
    QTRY_VERIFY(editor->Control()->hasFocus());
    QTest::keyClick(editor->Control(), Qt::Key_Return);
    // Keypad Enter is a separate key from Return, so it is checked as well.
    QTest::keyClick(editor->Control(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(editor->Control(), Qt::Key_Escape);
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(rejected.count(), 0);
    QVERIFY(dialog.isVisible());
    // All three keys reach the handler in order, and none of them reaches the dialog.
    QCOMPARE(forwarded, (QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));
}

void TestAttributeEditors::enterAndTabMoveToTheNextEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addRow("Enter") << int(Qt::Key_Return);
    QTest::addRow("Tab") << int(Qt::Key_Tab);
}

void TestAttributeEditors::enterAndTabMoveToTheNextEditor()
{
    QFETCH(int, key);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto text = makeValue(17);
    auto number = makeValue(11);
    auto memo = makeValue(18);
    auto check = makeValue(19);
    // The chain links editors in the order they are added; Enter or Tab in one editor moves focus
    // to the next.
    TAttributeEditorChain chain;
    QList<TFormAttributeValue *> editors;
    for (TElemAttribTypeValue *v : {text.get(), number.get(), memo.get(), check.get()}) {
        auto *editor = qobject_cast<TFormAttributeValue *>(CreateAttributeEditor(&dialog, v, 1, true, true));
        layout->addWidget(editor);
        chain.Add(editor);
        editors << editor;
    }
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // FocusFirst returns false here, like FocusEditor, while focus still reaches the first
    // control.
    QVERIFY(!chain.FocusFirst());
    QTRY_VERIFY(editors[0]->Control()->hasFocus());
    // Qt::Key(key) turns the row's int back into a key value.
    QTest::keyClick(editors[0]->Control(), Qt::Key(key));
    QTRY_VERIFY(editors[1]->Control()->hasFocus());
    QTest::keyClick(editors[1]->Control(), Qt::Key(key));
    QTRY_VERIFY(editors[2]->Control()->hasFocus());
    if (key == Qt::Key_Return) {
        // The long-text editor keeps Enter for a new line.
        QTest::keyClick(editors[2]->Control(), Qt::Key_Return);
        QVERIFY(editors[2]->Control()->hasFocus());
        QCOMPARE(memo->AttrValue().toString(), QStringLiteral("\n"));
        // Enter stays in the long-text editor, so the check box is focused directly.
        editors[3]->FocusEditor();
        QTRY_VERIFY(editors[3]->Control()->hasFocus());
        // The last editor: Enter does nothing.
        QTest::keyClick(editors[3]->Control(), Qt::Key_Return);
        QVERIFY(editors[3]->Control()->hasFocus());
        // Enter did not toggle the check box, so its value is still not true.
        QVERIFY(!check->AttrValue().toBool());
    }
    // Neither key closed the dialog, even after four editors.
    QCOMPARE(accepted.count(), 0);
}

void TestAttributeEditors::formattedTextAlignsAndRaises()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto value = makeValue(24);
    // Data type 24 yields the rich editor, which is what makes the static_cast valid here.
    auto *editor = static_cast<TFormAttributeRichEdit *>(CreateAttributeEditor(&host, value.get(), 1, true, true));
    layout->addWidget(editor);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Formatted text uses RTF mode, with the alignment and raise and lower buttons visible.
    QVERIFY(editor->IsRtf());
    for (QToolButton *b : {editor->btnJustLeft, editor->btnJustCenter, editor->btnUpCase, editor->btnDownCase})
        QVERIFY(b->isVisible());
    QTextEdit *rich = editor->RichEdit();
    rich->setFocus();
    QTest::keyClicks(rich, QStringLiteral("H2O"));
    // Centring applies to the paragraph that holds the cursor.
    QTest::mouseClick(editor->btnJustCenter, Qt::LeftButton);
    // Lower the "2".
    QTextCursor cursor = rich->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    rich->setTextCursor(cursor);
    QTest::mouseClick(editor->btnDownCase, Qt::LeftButton);
    // While checked, the down button marks the selected characters; the RTF below must then carry
    // the \sub code.
    QVERIFY(editor->btnDownCase->isChecked());
    // The other of the group goes up when one is pressed.
    QTest::mouseClick(editor->btnUpCase, Qt::LeftButton);
    QVERIFY(editor->btnUpCase->isChecked());
    QVERIFY(!editor->btnDownCase->isChecked());
    // Pressing the down button again checks it and releases the up button.
    QTest::mouseClick(editor->btnDownCase, Qt::LeftButton);
    QVERIFY(!editor->btnUpCase->isChecked());

    // The RTF must carry the \qc centring and \sub codes, while the plain text stays H2O.
    const QString rtf = value->AttrValueRTF().toString();
    QVERIFY2(rtf.contains(QLatin1String("\\qc")), qPrintable(rtf));
    QVERIFY2(rtf.contains(QLatin1String("\\sub")), qPrintable(rtf));
    QCOMPARE(RtfCodec::toPlainLines(rtf), QStringList{QStringLiteral("H2O")});

    // Released, the characters return to the base line; left alignment again.
    rich->setTextCursor(cursor);
    // Clicking the checked down button with the 2 selected again unchecks it and removes the
    // subscript.
    QTest::mouseClick(editor->btnDownCase, Qt::LeftButton);
    QTest::mouseClick(editor->btnJustLeft, Qt::LeftButton);
    const QString plain = value->AttrValueRTF().toString();
    QVERIFY2(!plain.contains(QLatin1String("\\sub")), qPrintable(plain));
    QVERIFY2(!plain.contains(QLatin1String("\\qc")), qPrintable(plain));
}

void TestAttributeEditors::plainTextEditorHasNoFormatButtons()
{
    QWidget host;
    auto value = makeValue(18);
    std::unique_ptr<TFormAncestorForAttribute> form(CreateAttributeEditor(&host, value.get(), 1, true, true));
    auto *editor = static_cast<TFormAttributeRichEdit *>(form.get());
    form->show();
    // Long text uses only the plain editor: there is no rich edit, and the format buttons stay
    // hidden.
    QVERIFY(!editor->IsRtf());
    QVERIFY(!editor->RichEdit());
    QVERIFY(editor->PlainEdit());
    for (QToolButton *b : {editor->btnJustLeft, editor->btnJustCenter, editor->btnUpCase, editor->btnDownCase})
        QVERIFY(!b->isVisibleTo(editor));
    // Text that looks like RTF is stored as plain text just as typed, and the RTF slot stays null.
    editor->PlainEdit()->setPlainText(QStringLiteral("{\\rtf1 not formatting}"));
    QCOMPARE(value->AttrValue().toString(), QStringLiteral("{\\rtf1 not formatting}"));
    QVERIFY(value->AttrValueRTF().isNull());
}

void TestAttributeEditors::textLengthsAreLimited()
{
    QWidget host;
    auto text = makeValue(17);
    auto memo = makeValue(18);
    auto rich = makeValue(24);
    std::unique_ptr<TFormAncestorForAttribute> a(CreateAttributeEditor(&host, text.get(), 1, true, true));
    std::unique_ptr<TFormAncestorForAttribute> b(CreateAttributeEditor(&host, memo.get(), 1, true, true));
    std::unique_ptr<TFormAncestorForAttribute> c(CreateAttributeEditor(&host, rich.get(), 1, true, true));
    auto *line = qobject_cast<QLineEdit *>(static_cast<TFormAttributeValue *>(a.get())->Control());
    // The one-line text editor takes at most 100 characters. Long and formatted text are cut to
    // 500 when set, so 600 characters store as 500.
    QCOMPARE(line->maxLength(), 100);
    static_cast<TFormAttributeRichEdit *>(b.get())->PlainEdit()->setPlainText(QString(600, QLatin1Char('x')));
    QCOMPARE(memo->AttrValue().toString().size(), 500);
    static_cast<TFormAttributeRichEdit *>(c.get())->RichEdit()->setPlainText(QString(600, QLatin1Char('y')));
    QCOMPARE(RtfCodec::toPlainLines(rich->AttrValueRTF().toString()).join(QString()).size(), 500);
}

void TestAttributeEditors::comboKeepsAnInactiveCurrentEntry()
{
    QWidget host;
    // Green is inactive, but as the stored value it is listed so that the current choice can be
    // shown.
    auto value = makeValue(16, Colours, int(Green));
    std::unique_ptr<TFormAttributeComboBox> editor(
        TFormAttributeComboBox::CreateForDictionary(&host, 1, true, true, value.get()));
    QStringList entries;
    for (int i = 0; i < editor->comboBox->count(); ++i)
        entries << editor->comboBox->itemText(i);
    // The entries start with an empty one, followed by Red, Green and Blue.
    QCOMPARE(entries, (QStringList{QString(), QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}));
    QCOMPARE(editor->comboBox->currentText(), QStringLiteral("Green"));
    QVERIFY(!value->IsModified());

    // Without it as the current value, the inactive item is not offered.
    auto other = makeValue(16, Colours, int(Red));
    std::unique_ptr<TFormAttributeComboBox> second(
        TFormAttributeComboBox::CreateForDictionary(&host, 1, true, true, other.get()));
    QCOMPARE(second->comboBox->findText(QStringLiteral("Green")), -1);

    auto truck = makeValue(21, Trucks, int(TruckB));
    std::unique_ptr<TFormAttributeComboBox> elements(
        TFormAttributeComboBox::CreateForElement(&host, 1, true, true, truck.get()));
    // The empty entry, Truck A and the inactive but current Truck B make 3 entries.
    QCOMPARE(elements->comboBox->count(), 3);
    QCOMPARE(elements->comboBox->currentText(), QStringLiteral("Truck B"));
}

void TestAttributeEditors::comboEmptyEntryStoresZero()
{
    QWidget host;
    auto value = makeValue(21, Trucks, int(TruckA));
    std::unique_ptr<TFormAttributeComboBox> editor(
        TFormAttributeComboBox::CreateForElement(&host, 1, true, true, value.get()));
    // Index 0 is the empty entry; choosing it stores 0, not null, and counts as an edit.
    editor->comboBox->setCurrentIndex(0);
    QCOMPARE(value->AttrValue(), QVariant(0));
    QVERIFY(value->IsModified());
}

void TestAttributeEditors::comboButtons_data()
{
    // showButton and addButton are the flags passed to the factory; the row names give the window
    // each combination is meant for.
    QTest::addColumn<bool>("showButton");
    QTest::addColumn<bool>("addButton");
    QTest::addRow("element and stored-weighing windows") << true << true;
    QTest::addRow("scale window") << false << true;
    QTest::addRow("search only") << false << false;
}

void TestAttributeEditors::comboButtons()
{
    QFETCH(bool, showButton);
    QFETCH(bool, addButton);
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto value = makeValue(16, Colours);
    auto *editor = TFormAttributeComboBox::CreateForDictionary(&host, 1, showButton, addButton, value.get());
    layout->addWidget(editor);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The search button is shown in every combination, while add and show follow their flags.
    QVERIFY(editor->btnSearch->isVisible());
    QCOMPARE(editor->btnAdd->isVisible(), addButton);
    QCOMPARE(editor->btnEdit->isVisible(), showButton);
    QCOMPARE(editor->btnAdd->defaultAction(), editor->actAddDictionary);
    QCOMPARE(editor->btnEdit->defaultAction(), editor->actShowDict);
    // When only the add button is shown, it widens to 76 pixels.
    if (addButton && !showButton)
        QCOMPARE(editor->btnAdd->width(), 76);
    // The buttons are 2 pixels taller than the combo's preferred height.
    QCOMPARE(editor->btnSearch->height(), editor->comboBox->sizeHint().height() + 2);
}

void TestAttributeEditors::addWithoutAccessWarnsAndOpensNothing_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("warning");
    QTest::addRow("dictionary") << 16 << int(Right::Dictionaries) << strtxtFormMain007;
    QTest::addRow("element") << 21 << int(Right::Elements) << strtxtFormMain008;
}

void TestAttributeEditors::addWithoutAccessWarnsAndOpensNothing()
{
    QFETCH(int, dataType);
    QFETCH(int, right);
    QFETCH(QString, warning);
    // OtherUser has only view level for the right under test, and the rest of the case runs as
    // that user.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, OtherUser, right, AccessLevel::View));
    AccessFixture::logInAs(OtherUser);
    // The sink collects the message boxes raised while it lives, so their kind and text can be
    // read back.
    MessageBoxSink boxes;
    QWidget host;
    auto value = makeValue(dataType, kindOf(dataType));
    std::unique_ptr<TFormAttributeComboBox> editor(
        dataType == 16 ? TFormAttributeComboBox::CreateForDictionary(&host, 1, true, true, value.get())
                       : TFormAttributeComboBox::CreateForElement(&host, 1, true, true, value.get()));
    bool opened = false;
    // The guard closes and records any modal window that opens, so an opened dialog cannot block
    // the test.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    guard.start(20);
    (dataType == 16 ? editor->actAddDictionary : editor->actAddElement)->trigger();
    // Exactly one warning must be raised, and its text must be the one for the missing right.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, warning);
    QVERIFY(!opened);
    QVERIFY(!value->IsModified());
}

void TestAttributeEditors::addDictionaryItemSelectsIt()
{
    MessageBoxSink boxes;
    QWidget host;
    auto value = makeValue(16, Colours, int(Red));
    std::unique_ptr<TFormAttributeComboBox> editor(
        TFormAttributeComboBox::CreateForDictionary(&host, 1, true, true, value.get()));
    // The answer is armed before the trigger: the dialog enters Yellow and confirms.
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormDictionaryItem *>(modal);
        QVERIFY(dialog);
        dialog->edtValue->setText(QStringLiteral("Yellow"));
        dialog->actOk->trigger();
    });
    editor->actAddDictionary->trigger();
    const int id = m_db->scalar(QStringLiteral("select ID from DICTIONARY_ITEM where NAME = 'Yellow'")).toInt();
    // The new item's ID must be above 300, and it must also become the stored value and the shown
    // entry.
    QVERIFY(id > 300);
    QCOMPARE(value->AttrValue().toInt(), id);
    QVERIFY(value->IsModified());
    QCOMPARE(editor->comboBox->currentText(), QStringLiteral("Yellow"));
}

void TestAttributeEditors::addElementSelectsIt()
{
    MessageBoxSink boxes;
    QWidget host;
    auto value = makeValue(21, Trucks);
    std::unique_ptr<TFormAttributeComboBox> editor(
        TFormAttributeComboBox::CreateForElement(&host, 1, true, true, value.get()));
    onNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TFormElement *>(modal);
        QVERIFY(form);
        // The element form opens as a modal window, not as an MDI child.
        QVERIFY(!form->IsMdiChild());
        QVERIFY(form->HeaderEditor());
        // The type is the combo's, fixed.
        QVERIFY(!form->HeaderEditor()->cmbElemType->isEnabled());
        QTest::keyClicks(form->HeaderEditor()->edtElementName, QStringLiteral("Truck C"));
        form->actOk->trigger();
    });
    editor->actAddElement->trigger();
    const int id = m_db->scalar(QStringLiteral("select ID from ELEMENT where NAME = 'Truck C'")).toInt();
    QVERIFY(id > 300);
    // The new element gets the combo's kind, Trucks, as its type.
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_ELEMENT_TYPE from ELEMENT where ID = :ID"), {{"ID", id}}).toInt(),
             int(Trucks));
    QCOMPARE(value->AttrValue().toInt(), id);
    QCOMPARE(editor->comboBox->currentText(), QStringLiteral("Truck C"));
}

void TestAttributeEditors::searchButtonChoosesAnEntry()
{
    QWidget host;
    auto value = makeValue(16, Colours, int(Red));
    std::unique_ptr<TFormAttributeComboBox> editor(
        TFormAttributeComboBox::CreateForDictionary(&host, 1, true, true, value.get()));
    onNextModal([](QWidget *modal) {
        auto *searcher = qobject_cast<TFormSearcher *>(modal);
        QVERIFY(searcher);
        // Only the active items are offered.
        QCOMPARE(searcher->Rows().Count(), 2);
        // Filtering column 2 by "lu" leaves only Blue, which OK then picks.
        searcher->gridSearcher()->setFilterText(2, QStringLiteral("lu"));
        QTest::mouseClick(searcher->btnOk, Qt::LeftButton);
    });
    editor->actSearch->trigger();
    QCOMPARE(value->AttrValue().toInt(), int(Blue));
    QCOMPARE(editor->comboBox->currentText(), QStringLiteral("Blue"));
}

void TestAttributeEditors::headerEditsTheElement()
{
    // Type 0 leaves the element without a type, so the type combo is enabled.
    TCustomElement element;
    element.SetIdElementType(0);
    element.SetName(QStringLiteral("Old"));
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *header = new TFormAttributeMain(&dialog, &element);
    layout->addWidget(header);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    int changes = 0;
    // The callback counts the type changes made through the combo.
    header->SetElementTypeChanged([&changes] { ++changes; });
    QVERIFY(!element.IsModified());
    QCOMPARE(header->edtElementName->text(), QStringLiteral("Old"));
    QVERIFY(header->cmbElemType->isEnabled());
    // Trucks must be found past index 0, the empty entry.
    QCOMPARE(header->cmbElemType->findText(QStringLiteral("Trucks")) > 0, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!header->FocusEditor());
    QTRY_VERIFY(header->edtElementName->hasFocus());
    header->edtElementName->selectAll();
    QTest::keyClicks(header->edtElementName, QStringLiteral("New"));
    QCOMPARE(element.Name(), QStringLiteral("New"));
    // Return moves from the name field to the type combo, and Escape there leaves the dialog open.
    QTest::keyClick(header->edtElementName, Qt::Key_Return);
    QTRY_VERIFY(header->cmbElemType->hasFocus());
    QTest::keyClick(header->cmbElemType, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(accepted.count(), 0);
    header->cmbElemType->setCurrentIndex(header->cmbElemType->findText(QStringLiteral("Trucks")));
    QCOMPARE(element.IdElementType(), int(Trucks));
    QCOMPARE(changes, 1);
    // Clicking the box toggles the element's active flag to false.
    QTest::mouseClick(header->chBoxElementActive, Qt::LeftButton);
    QVERIFY(!element.IsActive());

    // An element with a type keeps it.
    TCustomElement typed;
    typed.SetIdElementType(Trucks);
    // Built without a parent, for the typed case.
    TFormAttributeMain second(nullptr, &typed);
    QVERIFY(!second.cmbElemType->isEnabled());
    QCOMPARE(second.cmbElemType->currentText(), QStringLiteral("Trucks"));
}

void TestAttributeEditors::seriesChooserKeepsOrEmptiesItsText()
{
    int loads = 0;
    // The loader is static and returns the choices. It adds S-OLD with ID 9 only when 9 is the
    // current series.
    TFormAttributeSeriesID::SetSeriesLoader([&loads](int current) {
        ++loads;
        QList<TSeriesChoice> list{{11, QStringLiteral("S-001")}, {12, QStringLiteral("S-002")}};
        if (current == 9)
            list.append({9, QStringLiteral("S-OLD")});
        return list;
    });
    QWidget host;
    // Built with 9 as the current series, so S-OLD is loaded and shown, and the combo holds 4
    // entries.
    TFormAttributeSeriesID chooser(&host, 1, false, 9);
    QCOMPARE(chooser.SeriesText(), QStringLiteral("S-OLD"));
    QCOMPARE(chooser.comboBox->count(), 4);
    // With the flag false the New button is hidden, yet click() still runs OnNewSeries.
    QVERIFY(chooser.btnNew->isHidden());
    int newSeries = 0;
    chooser.OnNewSeries = [&newSeries](QObject *) { ++newSeries; };
    chooser.btnNew->click();
    QCOMPARE(newSeries, 1);
    chooser.comboBox->setEditText(QStringLiteral("S-002"));
    // A reset without clearing reloads the list, now without S-OLD (count 3), and keeps the typed
    // text.
    chooser.ResetForNewRecord(false);
    QCOMPARE(chooser.SeriesText(), QStringLiteral("S-002"));
    QCOMPARE(chooser.comboBox->count(), 3);
    chooser.ResetForNewRecord(true);
    QCOMPARE(chooser.SeriesText(), QString());
    // Construction and both resets each called the loader, 3 calls in all.
    QCOMPARE(loads, 3);
    // The static loader is cleared so later cases do not call this lambda and its captured local.
    TFormAttributeSeriesID::SetSeriesLoader(nullptr);
}

TARVALO_TEST_MAIN(TestAttributeEditors)
#include "tst_attributeeditors.moc"
