/*
 * Drives the text input dialog through a TItemInputForm. The test sets the form caption, text
 * caption, text value, password flag and checkbox visibility on that object, builds the dialog
 * from it, and after OK reads the results back from the same object. English is made active before
 * each test.
 */
#include "core/cItemInputForm.h"
#include "core/frmInputText.h"
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The input dialog: what it shows, what it refuses and what it hands back.
class TestFrmInputText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void okWithText_data();
    void okWithText();
    void checkBoxesShownAsAsked_data();
    void checkBoxesShownAsAsked();
    void passwordIsHidden();

private:
    std::unique_ptr<TFormResources> m_texts;
};

void TestFrmInputText::init()
{
    // English is set before the resources are built, so the messages compared below are the
    // English ones.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestFrmInputText::cleanup()
{
    m_texts.reset();
}

void TestFrmInputText::okWithText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("a name") << "Daily report" << true;
    // Blanks around a name are not trimmed; the stored value equals what was typed. Empty or
    // blanks-only text is refused.
    QTest::addRow("blanks kept around a name") << "  Daily  " << true;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("blanks only") << "    " << false;
}

void TestFrmInputText::okWithText()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    TItemInputForm input;
    input.SetFormCaption(QStringLiteral("Enter the template name"));
    input.TextProperty()->SetItemCaption(QStringLiteral("Name"));
    input.TextProperty()->SetItemValue(QString());
    MessageBoxSink sink;
    TFormInputText dialog(nullptr, &input);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter the template name"));
    dialog.show();
    // keyClicks types the text one key at a time, as a user would.
    QTest::keyClicks(dialog.edtText(), typed);
    dialog.btnOk()->click();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QCOMPARE(sink.count(), 0);
        QCOMPARE(input.TextProperty()->GetValueAsString(), typed);
    } else {
        // A refusal shows one warning and leaves the dialog open. The result is therefore not
        // Accepted.
        QCOMPARE(sink.count(MessageBoxKind::Warning), 1);
        QCOMPARE(sink.last().text, QStringLiteral("Field can not be empty!"));
        QVERIFY(dialog.isVisible());
    }
}

void TestFrmInputText::checkBoxesShownAsAsked_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addRow("none") << false << false;
    QTest::addRow("first only") << true << false;
    QTest::addRow("both") << true << true;
}

void TestFrmInputText::checkBoxesShownAsAsked()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    TItemInputForm input;
    input.TextProperty()->SetItemValue(QStringLiteral("T"));
    input.BoolProperty1()->SetItemVisible(first);
    input.BoolProperty1()->SetItemCaption(QStringLiteral("Show report in menu"));
    input.BoolProperty2()->SetItemVisible(second);
    input.BoolProperty2()->SetItemCaption(QStringLiteral("Change of report date enabled"));
    TFormInputText dialog(nullptr, &input);
    dialog.show();
    QCOMPARE(dialog.chbBool1()->isVisible(), first);
    QCOMPARE(dialog.chbBool2()->isVisible(), second);
    QVERIFY(dialog.edtText()->isVisible());
    if (first) {
        QCOMPARE(dialog.chbBool1()->text(), QStringLiteral("Show report in menu"));
        // Only the first box is clicked, turning it on. The second is never touched, so after OK
        // its value stays false even when it is shown.
        dialog.chbBool1()->click();
    }
    dialog.btnOk()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(input.BoolProperty1()->GetValueAsBoolean(), first);
    QVERIFY(!input.BoolProperty2()->GetValueAsBoolean());
}

void TestFrmInputText::passwordIsHidden()
{
    TItemInputForm input;
    input.TextProperty()->IsPassword = true;
    TFormInputText dialog(nullptr, &input);
    // A password field hides what is typed and accepts at most 100 characters.
    QCOMPARE(dialog.edtText()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.edtText()->maxLength(), 100);
}

TARVALO_TEST_MAIN(TestFrmInputText)
#include "tst_frminputtext.moc"
