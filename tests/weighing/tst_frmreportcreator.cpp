#include "core/frmInputText.h"
#include "platform/messageboxsink.h"
#include "platform/nullabledatetimeedit.h"
#include "report/report.h"
#include "reportfixture.h"
#include "support/testmain.h"
#include "weighing/frmReportCreator.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace ReportFixture;

namespace {

int indexOfData(QComboBox *combo, int id)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).isValid() && combo->itemData(i).toInt() == id)
            return i;
    }
    return -1;
}

// Checks the fields of the given ids through the wizard's grid model.
void checkFields(TManagerReports *m, const QList<int> &ids)
{
    QAbstractItemModel *model = m->GetFieldsDataSource();
    for (int row = 0; row < m->Fields().Count(); ++row) {
        const QModelIndex index = model->index(row, TDataSourceReportFields::ColChecked);
        model->setData(index, ids.contains(m->Fields().At(row)->IdField()), Qt::EditRole);
    }
}

} // namespace

// The report wizard driven as a user would, offscreen, from the criteria to a prepared report.
class TestFrmReportCreator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void criteriaToPreparedReport();
    void fieldCountChecked_data();
    void fieldCountChecked();
    void otherTypeDeselectsTemplate();
    void saveTemplateAsksAgainForTakenName();

private:
    // Step 1 filled for the test day, the scale and the weighing type; then step 2.
    void toStep2(TFormReportCreator &wizard);

    std::unique_ptr<ReportCase> m_case;
    std::unique_ptr<MessageBoxSink> m_sink;
    int m_shown = 0;
    int m_rows = 0;
    QString m_layout;
};

void TestFrmReportCreator::init()
{
    m_case = std::make_unique<ReportCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
    m_sink = std::make_unique<MessageBoxSink>();
    m_shown = 0;
    TManagerReports *m = TManagerReports::GetInstance();
    m->ReportsDir = layoutsDir();
    m->ShowReport = [this](Report &report) {
        ++m_shown;
        m_rows = report.dataSet(QStringLiteral("dsReportWeightings1"))->rowCount();
        m_layout = QFileInfo(report.fileName()).fileName();
        QVERIFY(report.pageCount() >= 1);
    };
}

void TestFrmReportCreator::cleanup()
{
    m_sink.reset();
    m_case.reset();
}

void TestFrmReportCreator::toStep2(TFormReportCreator &wizard)
{
    QCOMPARE(wizard.CurrentStep(), 1);
    QCOMPARE(wizard.lblStep->text(), QStringLiteral("Step 1 of 3"));
    QVERIFY(!wizard.btnStep1Forward->isEnabled());
    wizard.rbSelectedDate->click();
    QVERIFY(wizard.deDay->isEnabled());
    QVERIFY(!wizard.deStart->isEnabled());
    wizard.deDay->setValue(QDateTime(kDay, QTime(0, 0)));
    wizard.cbScale->setCurrentIndex(indexOfData(wizard.cbScale, m_case->scaleId));
    QCOMPARE(wizard.cbWeightingType->count(), 1);
    wizard.cbWeightingType->setCurrentIndex(0);
    QVERIFY(wizard.btnStep1Forward->isEnabled());
    wizard.btnStep1Forward->click();
    QCOMPARE(wizard.CurrentStep(), 2);
    QCOMPARE(wizard.lblStep->text(), QStringLiteral("Step 2 of 3"));
}

void TestFrmReportCreator::criteriaToPreparedReport()
{
    TFormReportCreator wizard(nullptr, QDateTime(kDay, QTime(0, 0, 0, 1)), QDateTime(kDay, QTime(23, 59, 59)));
    wizard.show();
    toStep2(wizard);
    TManagerReports *m = TManagerReports::GetInstance();
    QCOMPARE(m->Fields().Count(), 16);
    checkFields(m, {-7, -2, -5, -3, kContractor});
    wizard.btnStep2Forward->click();
    QCOMPARE(wizard.CurrentStep(), 3);
    QCOMPARE(wizard.cbSortField->count(), 5);
    QVERIFY(!wizard.btnDoReport->isEnabled());
    wizard.cbSortField->setCurrentIndex(0);
    QVERIFY(wizard.btnDoReport->isEnabled());
    QVERIFY(wizard.btnExportReport->isEnabled());
    QVERIFY(wizard.btnSaveTemplate->isEnabled());
    QCOMPARE(m->Criteria().IdSortField(), int(ReportPseudoField::WeighingNumber));
    wizard.btnDoReport->click();
    QCOMPARE(m_sink->count(), 0);
    QCOMPARE(m_shown, 1);
    QCOMPARE(m_rows, 4);
    QCOMPARE(m_layout, QStringLiteral("rep_weight_05_A4.fr3"));
    QVERIFY(wizard.isVisible());

    // Back and forth keeps the choices; the close box ends the wizard after a report.
    wizard.btnStep3Back->click();
    QCOMPARE(wizard.CurrentStep(), 2);
    wizard.btnStep2Forward->click();
    QCOMPARE(wizard.CurrentStep(), 3);
    QCOMPARE(wizard.cbSortField->currentIndex(), 0);
    wizard.chbCloseAfter->setChecked(true);
    wizard.btnDoReport->click();
    QCOMPARE(m_shown, 2);
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void TestFrmReportCreator::fieldCountChecked_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("warning");
    QTest::addRow("three") << 3 << "Indicate at least 4 field to report!";
    QTest::addRow("four") << 4 << "";
    QTest::addRow("fifteen") << 15 << "";
    QTest::addRow("sixteen") << 16 << "16 fields are selected. Cannot select more than 15!";
}

void TestFrmReportCreator::fieldCountChecked()
{
    QFETCH(int, count);
    QFETCH(QString, warning);
    TFormReportCreator wizard(nullptr, QDateTime(), QDateTime());
    wizard.show();
    toStep2(wizard);
    TManagerReports *m = TManagerReports::GetInstance();
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << m->Fields().At(i)->IdField();
    checkFields(m, ids);
    wizard.btnStep2Forward->click();
    if (warning.isEmpty()) {
        QCOMPARE(wizard.CurrentStep(), 3);
        QCOMPARE(m_sink->count(), 0);
        QCOMPARE(wizard.cbSortField->count(), count);
    } else {
        QCOMPARE(wizard.CurrentStep(), 2);
        QCOMPARE(m_sink->count(MessageBoxKind::Warning), 1);
        QCOMPARE(m_sink->last().text, warning);
    }
}

void TestFrmReportCreator::otherTypeDeselectsTemplate()
{
    TManagerReports *m = m_case->prepare({-7, -2, -3, kMoisture});
    TResultRec result;
    m->Criteria().SetIdScale(m_case->scaleId);
    m->SaveTemplate(QStringLiteral("Moisture"), false, result, false);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    m->Criteria().Reset();
    m->ClearLists();

    TFormReportCreator wizard(nullptr, QDateTime(), QDateTime());
    wizard.show();
    QCOMPARE(wizard.cbTemplate->count(), 1);
    wizard.cbTemplate->setCurrentIndex(0);
    // The template's scale and weighing type are chosen, and its fields come on the next step.
    QCOMPARE(wizard.cbScale->currentData().toInt(), m_case->scaleId);
    QCOMPARE(wizard.cbWeightingType->currentData().toInt(), kType);
    QVERIFY(wizard.btnStep1Forward->isEnabled());
    wizard.btnStep1Forward->click();
    QList<int> checked;
    for (const TReportField *f : m->Fields()) {
        if (f->Checked())
            checked << f->IdField();
    }
    QCOMPARE(checked, (QList<int>{-7, -2, -3, kMoisture}));
    wizard.btnStep2Back->click();
    // Another weighing type no longer matches the template.
    wizard.cbWeightingType->setCurrentIndex(-1);
    QCOMPARE(wizard.cbTemplate->currentIndex(), -1);
}

void TestFrmReportCreator::saveTemplateAsksAgainForTakenName()
{
    TManagerReports *m = m_case->prepare({-7, -2, -3, kMoisture});
    TResultRec result;
    m->SaveTemplate(QStringLiteral("Taken"), false, result, false);
    QVERIFY(result.Success);
    m->Criteria().Reset();
    m->ClearLists();

    TFormReportCreator wizard(nullptr, QDateTime(), QDateTime());
    wizard.show();
    toStep2(wizard);
    checkFields(m, {-7, -2, -5, -3});
    wizard.btnStep2Forward->click();
    wizard.cbSortField->setCurrentIndex(1);
    // The dialog is answered twice: a taken name, then a free one.
    QStringList names{QStringLiteral("Taken"), QStringLiteral("Free")};
    QList<bool> dateBoxes;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<TFormInputText *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        dateBoxes << dialog->chbBool2()->isVisible();
        dialog->edtText()->setText(names.takeFirst());
        dialog->chbBool1()->setChecked(true);
        dialog->btnOk()->click();
        if (!names.isEmpty())
            QTimer::singleShot(20, answer);
    };
    QTimer::singleShot(20, answer);
    int rebuilt = 0;
    TFormReportCreator::TemplatesChanged = [&] { ++rebuilt; };
    wizard.btnSaveTemplate->click();
    TFormReportCreator::TemplatesChanged = nullptr;
    QVERIFY(names.isEmpty());
    // One day chosen: the dates may be asked when the template runs.
    QCOMPARE(dateBoxes, (QList<bool>{true, true}));
    QCOMPARE(m_sink->texts(), (QStringList{"Template Taken exists. Correct the name.", "Template was saved"}));
    QCOMPARE(rebuilt, 1);
    QCOMPARE(wizard.cbTemplate->count(), 2);
    m->ReloadTemplates = true;
    bool found = false;
    for (const TItemSerializeDb *node : m->GetTemplates())
        found = found || (node->Name() == QStringLiteral("Free") && node->IsDefault());
    QVERIFY(found);
}

TARVALO_TEST_MAIN(TestFrmReportCreator)
#include "tst_frmreportcreator.moc"
