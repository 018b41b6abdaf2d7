/*
 * Tests the binding between an item's properties and edit widgets. Bind shows a property's value
 * in the widget at once, and SetControlValue writes a value into the bound widget. A user's edit
 * writes back through the property setter, marks the item modified and emits OnChangeProperty with
 * the property name. TBoundItem supplies one property of each type. makeWidget builds a widget
 * from a short kind name, and shown reads back what it displays as one string. The data-driven
 * tests pair widget kinds with values and expected text. Later tests cover combo boxes keyed by
 * item ids, unbinding, conversion errors and rich text stored as RTF.
 */
#include "core/uItemDbBase.h"
#include "platform/exceptionsink.h"
#include "platform/nullabledatetimeedit.h"
#include "platform/rtfcodec.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>

// An item with one property of each kind that windows bind.
class TBoundItem : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(double Weight READ Weight WRITE SetWeight)
    Q_PROPERTY(QDateTime Day READ Day WRITE SetDay)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Note READ Note WRITE SetNote)
public:
    int Count() const { return m_count; }
    // Each setter goes through the base class's assign or assignText, not a plain store. The
    // user-edit tests check that a change made this way marks the item modified.
    void SetCount(int v) { assign(m_count, v); }
    double Weight() const { return m_weight; }
    void SetWeight(double v) { assign(m_weight, v); }
    QDateTime Day() const { return m_day; }
    void SetDay(const QDateTime &v) { assign(m_day, v); }
    bool Active() const { return m_active; }
    void SetActive(bool v) { assign(m_active, v); }
    QString Note() const { return m_note; }
    void SetNote(const QString &v) { assignText(m_note, v); }

private:
    int m_count = 0;
    double m_weight = 0;
    QDateTime m_day;
    bool m_active = false;
    QString m_note;
};

class TestControlBind : public QObject
{
    Q_OBJECT
private slots:
    void writeShows_data();
    void writeShows();
    void userEditWritesProperty_data();
    void userEditWritesProperty();
    void comboByItemId_data();
    void comboByItemId();
    void bindShowsValueAtOnce();
    void unknownPropertyIsIgnored();
    void unbindStopsUpdates();
    void unbindUnknownControlChangesNothing();
    void textInNumberFieldGoesToHandler();
    void otherWidgetsAreIgnored();
    void richTextShowsFormatted();
    void richTextUserEditStoresRtf();
    void richTextBindDoesNotModify();
};

// Builds a widget from the short kind names the data tables use. An unknown name gives null.
static QWidget *makeWidget(const QString &kind)
{
    if (kind == "line") return new QLineEdit;
    if (kind == "spin") return new QSpinBox;
    if (kind == "double") return new QDoubleSpinBox;
    // date and time use the same nullable editor class and differ only in Kind.
    if (kind == "date") return new NullableDateTimeEdit(NullableDateTimeEdit::Kind::Date);
    if (kind == "time") return new NullableDateTimeEdit(NullableDateTimeEdit::Kind::Time);
    if (kind == "check") return new QCheckBox;
    if (kind == "radio") return new QRadioButton;
    if (kind == "plain") return new QPlainTextEdit;
    if (kind == "rich") return new QTextEdit;
    return nullptr;
}

// Turns what a widget displays into one string. The nullable editor gives ISO text or <empty>,
// spin boxes give their number, buttons give checked or clear, and text edits give plain text.
// Other widgets give an empty string.
static QString shown(QWidget *w)
{
    if (auto *x = qobject_cast<NullableDateTimeEdit *>(w))
        return x->isEmpty() ? QStringLiteral("<empty>") : x->value().toString(Qt::ISODate);
    if (auto *x = qobject_cast<QLineEdit *>(w)) return x->text();
    if (auto *x = qobject_cast<QDoubleSpinBox *>(w)) return QString::number(x->value());
    if (auto *x = qobject_cast<QSpinBox *>(w)) return QString::number(x->value());
    if (auto *x = qobject_cast<QCheckBox *>(w)) return x->isChecked() ? "checked" : "clear";
    if (auto *x = qobject_cast<QRadioButton *>(w)) return x->isChecked() ? "checked" : "clear";
    if (auto *x = qobject_cast<QPlainTextEdit *>(w)) return x->toPlainText();
    if (auto *x = qobject_cast<QTextEdit *>(w)) return x->toPlainText();
    return QString();
}

void TestControlBind::writeShows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // Name is not declared in TBoundItem, so it comes from the base item class.
    QTest::addRow("line text") << "line" << "Name" << QVariant("Truck 7") << "Truck 7";
    QTest::addRow("spin int") << "spin" << "Count" << QVariant(12) << "12";
    QTest::addRow("double") << "double" << "Weight" << QVariant(12.5) << "12.5";
    QTest::addRow("date value") << "date" << "Day" << QVariant(QDateTime(QDate(2024, 3, 7), QTime(0, 0))) << "2024-03-07T00:00:00";
    QTest::addRow("date null") << "date" << "Day" << QVariant(QDateTime()) << "<empty>";
    // An integer 0 written to a date clears it, the same as a null date.
    QTest::addRow("date zero") << "date" << "Day" << QVariant(0) << "<empty>";
    // The time row keeps a 1899-12-30 date, and the editor shows it in full ISO form.
    QTest::addRow("time value") << "time" << "Day" << QVariant(QDateTime(QDate(1899, 12, 30), QTime(8, 15))) << "1899-12-30T08:15:00";
    // An int shown in a check box counts as checked in the 2 row and as clear in the 0 and -1
    // rows.
    QTest::addRow("check 2") << "check" << "Count" << QVariant(2) << "checked";
    QTest::addRow("check 0") << "check" << "Count" << QVariant(0) << "clear";
    QTest::addRow("check -1") << "check" << "Count" << QVariant(-1) << "clear";
    // The text TRUE checks the box and false clears it.
    QTest::addRow("check true text") << "check" << "Active" << QVariant("TRUE") << "checked";
    QTest::addRow("check false text") << "check" << "Active" << QVariant("false") << "clear";
    QTest::addRow("radio") << "radio" << "Active" << QVariant(true) << "checked";
    QTest::addRow("plain") << "plain" << "Note" << QVariant("line 1\nline 2") << "line 1\nline 2";
    QTest::addRow("rich rtf") << "rich" << "Note" << QVariant("{\\rtf1 line {\\b 1}\\par line 2\\par}")
                              << "line 1\nline 2";
    // Text without an RTF header is shown as it stands, braces included.
    QTest::addRow("rich plain text") << "rich" << "Note" << QVariant("not {rtf}") << "not {rtf}";
    // Null and empty both clear the editor, which writeShows first fills with other text.
    QTest::addRow("rich null clears") << "rich" << "Note" << QVariant() << "";
    QTest::addRow("rich empty clears") << "rich" << "Note" << QVariant("") << "";
}

void TestControlBind::writeShows()
{
    QFETCH(QString, kind);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TBoundItem item;
    std::unique_ptr<QWidget> w(makeWidget(kind));
    if (kind == "check" || kind == "radio") {
        // Start from the opposite state so that the write is seen.
        if (auto *c = qobject_cast<QAbstractButton *>(w.get()))
            c->setChecked(expected != "checked");
    }
    // The rich editor starts with text, so that a clearing write can be seen.
    if (auto *rich = qobject_cast<QTextEdit *>(w.get()))
        rich->setPlainText(QStringLiteral("shown before"));
    item.Bind(w.get(), property);
    // The value goes to the widget only; the comparison reads what the widget displays.
    item.SetControlValue(property, value);
    QCOMPARE(shown(w.get()), expected);
}

void TestControlBind::userEditWritesProperty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::addRow("line") << "line" << "Name" << QVariant("Gravel");
    QTest::addRow("spin") << "spin" << "Count" << QVariant(5);
    QTest::addRow("double") << "double" << "Weight" << QVariant(2.25);
    QTest::addRow("date cleared") << "date" << "Day" << QVariant(QDateTime());
    QTest::addRow("check") << "check" << "Active" << QVariant(true);
    QTest::addRow("radio") << "radio" << "Active" << QVariant(true);
    QTest::addRow("plain") << "plain" << "Note" << QVariant("hello");
}

void TestControlBind::userEditWritesProperty()
{
    QFETCH(QString, kind);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    TBoundItem item;
    // Day starts with a real date, so that clearing the date editor is a change. The modified flag
    // is then reset so the next check can show that Bind itself does not set it.
    item.SetDay(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    item.SetIsModified(false);
    std::unique_ptr<QWidget> w(makeWidget(kind));
    item.Bind(w.get(), property);
    QVERIFY(!item.IsModified());
    QSignalSpy spy(&item, &TBaseControlBind::OnChangeProperty);

    if (kind == "line") {
        w->show();
        QTest::keyClicks(w.get(), "Gravel");
    } else if (kind == "spin") {
        static_cast<QSpinBox *>(w.get())->setValue(5);
    } else if (kind == "double") {
        static_cast<QDoubleSpinBox *>(w.get())->setValue(2.25);
    } else if (kind == "date") {
        auto *d = static_cast<NullableDateTimeEdit *>(w.get());
        w->show();
        d->setFocus();
        // Selecting everything and pressing Delete empties the nullable editor, which should store
        // a null QDateTime in Day.
        d->selectAll();
        QTest::keyClick(d, Qt::Key_Delete);
    } else if (kind == "check" || kind == "radio") {
        w->show();
        // A click at (5, 5) toggles the button from clear to checked.
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(5, 5));
    } else if (kind == "plain") {
        w->show();
        // Typing is sent to the viewport. The setPlainText after it makes the final text exactly
        // "hello", however the key clicks were handled.
        QTest::keyClicks(static_cast<QPlainTextEdit *>(w.get())->viewport(), "hello");
        static_cast<QPlainTextEdit *>(w.get())->setPlainText("hello");
    }
    QCOMPARE(item.property(property.toLatin1()), expected);
    QVERIFY(item.IsModified());
    // A user edit may emit more than once, so at least one signal is required, and the last one
    // must name the property.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().at(0).toString(), property);
}

void TestControlBind::comboByItemId_data()
{
    // With no item data, 0 selects index 0 and 5 leaves index 2. With ids 31 and 32, a found id
    // selects its row, 0 selects the row without data, and an unknown id leaves index 2.
    QTest::addColumn<bool>("withObjects");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expectedIndex");
    QTest::addRow("no objects, 0 selects first") << false << 0 << 0;
    QTest::addRow("no objects, 5 keeps selection") << false << 5 << 2;
    QTest::addRow("objects, id found") << true << 31 << 1;
    QTest::addRow("objects, 0 selects item without object") << true << 0 << 0;
    QTest::addRow("objects, unknown id keeps selection") << true << 99 << 2;
}

void TestControlBind::comboByItemId()
{
    QFETCH(bool, withObjects);
    QFETCH(int, value);
    QFETCH(int, expectedIndex);
    TBoundItem item;
    QComboBox combo;
    combo.addItem(QStringLiteral("(none)"));
    combo.addItem(QStringLiteral("a"), withObjects ? QVariant(31) : QVariant());
    combo.addItem(QStringLiteral("b"), withObjects ? QVariant(32) : QVariant());
    combo.setCurrentIndex(2);
    item.Bind(&combo, QStringLiteral("Count"));
    // Index 2 is set again after Bind, because showing Count (0) during Bind may have moved the
    // selection. The "keeps selection" rows need index 2 in place.
    combo.setCurrentIndex(2);
    item.SetControlValue(QStringLiteral("Count"), value);
    QCOMPARE(combo.currentIndex(), expectedIndex);
    // Reading back: the selected item's id, or 0 for an item without an object.
    combo.setCurrentIndex(1);
    QCOMPARE(item.Count(), withObjects ? 31 : 0);
}

void TestControlBind::bindShowsValueAtOnce()
{
    TBoundItem item;
    // Day is null while the date editor is preset with a date, so Bind's first showing is seen to
    // clear it.
    item.SetName(QStringLiteral("Scale 1"));
    item.SetDay(QDateTime());
    QLineEdit edit;
    NullableDateTimeEdit date;
    date.setValue(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    item.Bind(&edit, QStringLiteral("Name"));
    item.Bind(&date, QStringLiteral("Day"));
    QCOMPARE(edit.text(), QStringLiteral("Scale 1"));
    QVERIFY(date.isEmpty());
}

void TestControlBind::unknownPropertyIsIgnored()
{
    TBoundItem item;
    QLineEdit edit(QStringLiteral("x"));
    item.Bind(&edit, QStringLiteral("NoSuchProperty"));
    // An unknown property name adds no binding and leaves the widget's text untouched.
    QCOMPARE(item.BindingCount(), 0);
    QCOMPARE(edit.text(), QStringLiteral("x"));
}

void TestControlBind::unbindStopsUpdates()
{
    TBoundItem item;
    QLineEdit edit;
    item.Bind(&edit, QStringLiteral("Name"));
    item.Unbind(&edit);
    // After Unbind, neither direction gets through: typing leaves Name empty, and SetControlValue
    // leaves the text "after".
    edit.setText(QStringLiteral("after"));
    QCOMPARE(item.Name(), QString());
    item.SetControlValue(QStringLiteral("Name"), QStringLiteral("ignored"));
    QCOMPARE(edit.text(), QStringLiteral("after"));
}

void TestControlBind::unbindUnknownControlChangesNothing()
{
    TBoundItem item;
    QLineEdit bound;
    QLineEdit other;
    item.Bind(&bound, QStringLiteral("Name"));
    // Unbinding a widget that was never bound, or null, removes nothing, and the one binding keeps
    // working.
    item.Unbind(&other);
    item.Unbind(nullptr);
    QCOMPARE(item.BindingCount(), 1);
    bound.setText(QStringLiteral("still bound"));
    QCOMPARE(item.Name(), QStringLiteral("still bound"));
}

void TestControlBind::textInNumberFieldGoesToHandler()
{
    QStringList reported;
    // The handler collects the class names of reported exceptions. It is reset before the checks,
    // so later tests get the default handling back.
    ExceptionSink::setHandler([&](const ExceptionSink::Entry &e) { reported << e.className; });
    TBoundItem item;
    item.SetCount(4);
    QLineEdit edit;
    item.Bind(&edit, QStringLiteral("Count"));
    QSignalSpy spy(&item, &TBaseControlBind::OnChangeProperty);
    // Text that is not a number, in a line edit bound to an int property, reports one conversion
    // error through the sink. Count keeps 4 and no change signal is emitted.
    edit.setText(QStringLiteral("abc"));
    ExceptionSink::setHandler({});
    QCOMPARE(item.Count(), 4);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(reported, QStringList{QStringLiteral("EConvertError")});
}

void TestControlBind::otherWidgetsAreIgnored()
{
    TBoundItem item;
    QTabWidget tabs;
    // A tab widget is not one of the handled kinds, so binding and writing do nothing and Name
    // stays empty.
    item.Bind(&tabs, QStringLiteral("Name"));
    item.SetControlValue(QStringLiteral("Name"), QStringLiteral("x"));
    QCOMPARE(item.Name(), QString());
}

void TestControlBind::richTextShowsFormatted()
{
    TBoundItem item;
    // RTF with a centred paragraph holding plain "normal" and then a bold group.
    item.SetNote(QStringLiteral("{\\rtf1 \\pard\\qc normal {\\b bold}\\par}"));
    QTextEdit edit;
    item.Bind(&edit, QStringLiteral("Note"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("normal bold"));
    QTextCursor c(edit.document());
    // A cursor takes the format of the character before it. At position 9 that is 'o' at index 8
    // inside "bold", which starts at index 7 after "normal" and a space.
    c.setPosition(9);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(c.blockFormat().alignment() & Qt::AlignHCenter);
}

void TestControlBind::richTextUserEditStoresRtf()
{
    TBoundItem item;
    item.SetNote(QStringLiteral("{\\rtf1 {\\b Load}\\par}"));
    item.SetIsModified(false);
    QTextEdit edit;
    item.Bind(&edit, QStringLiteral("Note"));
    QSignalSpy spy(&item, &TBaseControlBind::OnChangeProperty);
    edit.show();
    edit.moveCursor(QTextCursor::End);
    // Typing "ed" at the end turns "Load" into "Loaded". The edit must be stored back as RTF, not
    // as plain text.
    QTest::keyClicks(&edit, "ed");
    QVERIFY(RtfCodec::isRtf(item.Note()));
    QCOMPARE(RtfCodec::toPlainLines(item.Note()), QStringList{QStringLiteral("Loaded")});
    // The typed letters take the bold of the text they follow; the stored RTF keeps it.
    QTextDocument stored;
    RtfCodec::read(item.Note(), &stored);
    QTextCursor c(&stored);
    // Position 6 reads the format of the last typed letter, at index 5.
    c.setPosition(6);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(item.IsModified());
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("Note"));
}

void TestControlBind::richTextBindDoesNotModify()
{
    TBoundItem item;
    const QString stored = QStringLiteral("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}text\\par}");
    item.SetNote(stored);
    item.SetIsModified(false);
    QTextEdit edit;
    QSignalSpy spy(&item, &TBaseControlBind::OnChangeProperty);
    item.Bind(&edit, QStringLiteral("Note"));
    // Writing the stored RTF into the editor must not write the editor's own version back. Note
    // keeps the exact string, the item stays unmodified, and no signal is emitted.
    item.SetControlValue(QStringLiteral("Note"), stored);
    QCOMPARE(edit.toPlainText(), QStringLiteral("text"));
    QCOMPARE(item.Note(), stored);
    QVERIFY(!item.IsModified());
    QCOMPARE(spy.count(), 0);
}

TARVALO_TEST_MAIN(TestControlBind)
#include "tst_controlbind.moc"
