/*
 * Drives the report wizard and the template window offscreen against a fixture database. Checks
 * are made on widget states, on message boxes caught by a sink, and on rows read straight from the
 * SERIALIZATION table. Each test starts from a fresh ReportCase built in init. init also points
 * the report manager singleton at the layouts directory and replaces its ShowReport hook with a
 * lambda that records each report instead of displaying it. Wizard tests pass through toStep2, and
 * field choices go through the manager's fields model rather than clicks. Template-window tests
 * seed two templates with storeTemplates and compare the grid with storedTemplates.
 */
#include "core/frmInputText.h"
#include "platform/messageboxsink.h"
#include "platform/nullabledatetimeedit.h"
#include "core/cItemAccessGroup.h"
#include "core/uItemDbBase.h"
#include "platform/gridroles.h"
#include "platform/gridview.h"
#include "report/report.h"
#include "reportfixture.h"
#include "support/accessfixture.h"
#include "support/desktopdoubles.h"
#include "support/gridhelpers.h"
#include "support/testmain.h"
#include "weighing/frmReportCreator.h"
#include "weighing/frmReportTemplates.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace ReportFixture;
using namespace GridHelpers;
using TemplateCol = TDataSourceReportTemplates::Col;

namespace {

// Linear search for the first entry whose item data is valid and converts to id. The validity
// check skips entries without data, which would otherwise convert to 0 and match id 0. Returns -1
// when nothing matches, and setCurrentIndex(-1) clears the combo.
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
    // Writes through the grid model rather than the field objects, so the wizard sees the same
    // change a click would make. Every row is set, so fields absent from ids are unchecked too,
    // and ids with no row are ignored. Model row n is taken to be Fields().At(n).
    QAbstractItemModel *model = m->GetFieldsDataSource();
    for (int row = 0; row < m->Fields().Count(); ++row) {
        const QModelIndex index = model->index(row, TDataSourceReportFields::ColChecked);
        model->setData(index, ids.contains(m->Fields().At(row)->IdField()), Qt::EditRole);
    }
}

} // namespace

// The report wizard driven as a user would, offscreen, from the criteria to a prepared
// report; and the template window, where stored templates are renamed, flagged and deleted.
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
    void templatesRenamedFlaggedAndDeleted();
    void templateTakenNameRefusedWithNothingStored();
    void templateRightsOfTheUser_data();
    void templateRightsOfTheUser();
    void templateFilterAndRefresh();

private:
    // "Daily" by the superuser and "Weekly" by user 701, who has the level on reports.
    void storeTemplates(int level = AccessLevel::Full);
    // The grid's row of the template of that name; -1 when it is not listed.
    static int templateRow(const QString &name);
    // The names of the live stored templates, in name order, with their menu flag.
    QStringList storedTemplates();

    // Step 1 filled for the test day, the scale and the weighing type; then step 2.
    void toStep2(TFormReportCreator &wizard);

    // Fixture database and login state, rebuilt in init and dropped in cleanup, so no test sees
    // another's rows.
    std::unique_ptr<ReportCase> m_case;
    // Catches the boxes the forms would show, so tests read their kind and text instead of
    // blocking on a dialog.
    std::unique_ptr<MessageBoxSink> m_sink;
    // Number of reports the ShowReport hook received in the current test.
    int m_shown = 0;
    // Row count of the weighings dataset of the last report shown.
    int m_rows = 0;
    // Layout file name of the last report shown, without its directory.
    QString m_layout;
};

// The report manager is one shared instance, so its layouts directory and ShowReport hook are set
// again for every test. The hook captures this, so it writes into the current test's members.
void TestFrmReportCreator::init()
{
    m_case = std::make_unique<ReportCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
    m_sink = std::make_unique<MessageBoxSink>();
    m_shown = 0;
    TManagerReports *m = TManagerReports::GetInstance();
    m->ReportsDir = layoutsDir();
    // A QVERIFY failing inside this lambda records the failure and returns from the lambda only,
    // not from the test function.
    m->ShowReport = [this](Report &report) {
        ++m_shown;
        m_rows = report.dataSet(QStringLiteral("dsReportWeightings1"))->rowCount();
        m_layout = QFileInfo(report.fileName()).fileName();
        QVERIFY(report.pageCount() >= 1);
    };
}

void TestFrmReportCreator::cleanup()
{
    // Released in the reverse of their creation order in init.
    m_sink.reset();
    m_case.reset();
}

// Step 1's forward button stays disabled until a day, a scale and a weighing type are chosen. The
// checks before and after the inputs pin that rule down.
void TestFrmReportCreator::toStep2(TFormReportCreator &wizard)
{
    QCOMPARE(wizard.CurrentStep(), 1);
    QCOMPARE(wizard.lblStep->text(), QStringLiteral("Step 1 of 3"));
    QVERIFY(!wizard.btnStep1Forward->isEnabled());
    // The single-day choice enables deDay and leaves the range start disabled.
    wizard.rbSelectedDate->click();
    QVERIFY(wizard.deDay->isEnabled());
    QVERIFY(!wizard.deStart->isEnabled());
    wizard.deDay->setValue(QDateTime(kDay, QTime(0, 0)));
    // The scale is chosen by its id in the item data, not by position. A -1 from indexOfData would
    // clear the combo and keep the forward button off.
    wizard.cbScale->setCurrentIndex(indexOfData(wizard.cbScale, m_case->scaleId));
    // The fixture scale offers exactly one weighing type, taken at index 0.
    QCOMPARE(wizard.cbWeightingType->count(), 1);
    wizard.cbWeightingType->setCurrentIndex(0);
    QVERIFY(wizard.btnStep1Forward->isEnabled());
    wizard.btnStep1Forward->click();
    QCOMPARE(wizard.CurrentStep(), 2);
    QCOMPARE(wizard.lblStep->text(), QStringLiteral("Step 2 of 3"));
}

void TestFrmReportCreator::criteriaToPreparedReport()
{
    // Start and end bound the fixture day, the same day toStep2 then picks through the radio
    // button.
    TFormReportCreator wizard(nullptr, QDateTime(kDay, QTime(0, 0, 0, 1)), QDateTime(kDay, QTime(23, 59, 59)));
    wizard.show();
    toStep2(wizard);
    TManagerReports *m = TManagerReports::GetInstance();
    // Sixteen fields are offered, and five are checked. Step 3 then offers exactly the checked
    // ones as sort fields.
    QCOMPARE(m->Fields().Count(), 16);
    checkFields(m, {-7, -2, -5, -3, kContractor});
    wizard.btnStep2Forward->click();
    QCOMPARE(wizard.CurrentStep(), 3);
    QCOMPARE(wizard.cbSortField->count(), 5);
    // Report, export and template save stay off until a sort field is picked. Picking index 0
    // makes the criteria sort by the weighing-number pseudo field.
    QVERIFY(!wizard.btnDoReport->isEnabled());
    wizard.cbSortField->setCurrentIndex(0);
    QVERIFY(wizard.btnDoReport->isEnabled());
    QVERIFY(wizard.btnExportReport->isEnabled());
    QVERIFY(wizard.btnSaveTemplate->isEnabled());
    QCOMPARE(m->Criteria().IdSortField(), int(ReportPseudoField::WeighingNumber));
    // The hook from init receives the prepared report: no box, one report shown, four weighing
    // rows, and the layout file chosen for this selection.
    wizard.btnDoReport->click();
    QCOMPARE(m_sink->count(), 0);
    QCOMPARE(m_shown, 1);
    QCOMPARE(m_rows, 4);
    QCOMPARE(m_layout, QStringLiteral("rep_weight_05_A4.fr3"));
    // Without the close-after box, the wizard stays open after a report.
    QVERIFY(wizard.isVisible());

    // Back and forth keeps the choices; the close box ends the wizard after a report.
    wizard.btnStep3Back->click();
    QCOMPARE(wizard.CurrentStep(), 2);
    wizard.btnStep2Forward->click();
    QCOMPARE(wizard.CurrentStep(), 3);
    QCOMPARE(wizard.cbSortField->currentIndex(), 0);
    // With chbCloseAfter checked, the second report ends the dialog with Accepted.
    wizard.chbCloseAfter->setChecked(true);
    wizard.btnDoReport->click();
    QCOMPARE(m_shown, 2);
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void TestFrmReportCreator::fieldCountChecked_data()
{
    // The rows straddle both limits: 3 and 16 are refused, while 4 and 15 pass. An empty warning
    // means step 3 is expected.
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
    // Null start and end dates, so step 1 is filled by toStep2 alone.
    TFormReportCreator wizard(nullptr, QDateTime(), QDateTime());
    wizard.show();
    toStep2(wizard);
    TManagerReports *m = TManagerReports::GetInstance();
    QList<int> ids;
    // The first count fields in list order are checked; for example, count 3 checks rows 0, 1 and
    // 2.
    for (int i = 0; i < count; ++i)
        ids << m->Fields().At(i)->IdField();
    checkFields(m, ids);
    wizard.btnStep2Forward->click();
    if (warning.isEmpty()) {
        QCOMPARE(wizard.CurrentStep(), 3);
        QCOMPARE(m_sink->count(), 0);
        // Every checked field becomes a sort choice, so the combo holds count entries.
        QCOMPARE(wizard.cbSortField->count(), count);
    } else {
        // A refused count keeps the wizard on step 2 with exactly one warning carrying the limit's
        // text.
        QCOMPARE(wizard.CurrentStep(), 2);
        QCOMPARE(m_sink->count(MessageBoxKind::Warning), 1);
        QCOMPARE(m_sink->last().text, warning);
    }
}

void TestFrmReportCreator::otherTypeDeselectsTemplate()
{
    // prepare sets up the manager with these field ids checked. SaveTemplate stores them together
    // with the scale set on the criteria.
    TManagerReports *m = m_case->prepare({-7, -2, -3, kMoisture});
    TResultRec result;
    m->Criteria().SetIdScale(m_case->scaleId);
    m->SaveTemplate(QStringLiteral("Moisture"), false, result, false);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // Criteria and lists are emptied, so everything the wizard shows next comes from the stored
    // template.
    m->Criteria().Reset();
    m->ClearLists();

    TFormReportCreator wizard(nullptr, QDateTime(), QDateTime());
    wizard.show();
    // The one stored template is the only entry offered.
    QCOMPARE(wizard.cbTemplate->count(), 1);
    wizard.cbTemplate->setCurrentIndex(0);
    // The template's scale and weighing type are chosen, and its fields come on the next step.
    QCOMPARE(wizard.cbScale->currentData().toInt(), m_case->scaleId);
    QCOMPARE(wizard.cbWeightingType->currentData().toInt(), kType);
    QVERIFY(wizard.btnStep1Forward->isEnabled());
    wizard.btnStep1Forward->click();
    QList<int> checked;
    // The manager's field flags are read after step 2 is entered, so the comparison sees what the
    // template loaded.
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
    // Stores a template named Taken so that the first name typed in the dialog collides.
    m->SaveTemplate(QStringLiteral("Taken"), false, result, false);
    QVERIFY(result.Success);
    m->Criteria().Reset();
    m->ClearLists();

    TFormReportCreator wizard(nullptr, QDateTime(), QDateTime());
    wizard.show();
    toStep2(wizard);
    checkFields(m, {-7, -2, -5, -3});
    wizard.btnStep2Forward->click();
    // Any sort field enables btnSaveTemplate; index 1 picks the second one.
    wizard.cbSortField->setCurrentIndex(1);
    // The dialog is answered twice: a taken name, then a free one.
    QStringList names{QStringLiteral("Taken"), QStringLiteral("Free")};
    QList<bool> dateBoxes;
    // The name dialog is modal, so the click on btnSaveTemplate returns only after it closes, and
    // the answers run from timers inside its event loop. Each pass polls every 20 ms until a
    // TFormInputText is the active modal widget. It then types the next name, checks chbBool1,
    // clicks OK and re-arms while names remain. The dialog shown again after the refusal therefore
    // gets Free.
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<TFormInputText *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        // Records, for each dialog, whether the date option chbBool2 is shown.
        dateBoxes << dialog->chbBool2()->isVisible();
        dialog->edtText()->setText(names.takeFirst());
        // The final check expects Free to be stored as default after this box is checked.
        dialog->chbBool1()->setChecked(true);
        dialog->btnOk()->click();
        if (!names.isEmpty())
            QTimer::singleShot(20, answer);
    };
    QTimer::singleShot(20, answer);
    // Created before the save so its templatesChanged counter covers it.
    RecordingNavigation navigation;
    wizard.btnSaveTemplate->click();
    QVERIFY(names.isEmpty());
    // One day chosen: the dates may be asked when the template runs.
    QCOMPARE(dateBoxes, (QList<bool>{true, true}));
    // The refusal for Taken comes first, then the confirmation for Free, and no other box.
    QCOMPARE(m_sink->texts(), (QStringList{"Template Taken exists. Correct the name.", "Template was saved"}));
    QCOMPARE(navigation.templatesChanged, 1);
    // The template combo now lists Taken and Free.
    QCOMPARE(wizard.cbTemplate->count(), 2);
    // Set so that GetTemplates loads the stored list, which must hold Free marked as default.
    m->ReloadTemplates = true;
    bool found = false;
    for (const TItemSerializeDb *node : m->GetTemplates())
        found = found || (node->Name() == QStringLiteral("Free") && node->IsDefault());
    QVERIFY(found);
}

void TestFrmReportCreator::storeTemplates(int level)
{
    // User 701 gets the given level on reports. The rights test varies it, while the other tests
    // take Full.
    QVERIFY(AccessFixture::addUserWithLevel(m_case->db(), 701, Right::Reports, level));
    // The managers read the new user and group afresh; the superuser stays logged in.
    AccessFixture::releaseManagers();
    // Both templates are saved with the superuser as author.
    m_case->logInAs(1);
    TManagerReports *m = m_case->prepare({-7, -2, -3, kMoisture});
    for (const QString &name : {QStringLiteral("Daily"), QStringLiteral("Weekly")}) {
        TResultRec result;
        m->SaveTemplate(name, false, result, false);
        QVERIFY2(result.Success, qPrintable(result.Msg));
    }
    // The author is changed in the database directly; ID_PARENT null restricts the update to the
    // template's top-level row.
    QVERIFY(m_case->exec(QStringLiteral("update SERIALIZATION set ID_AUTHOR = 701 "
                                        "where NAME = 'Weekly' and ID_PARENT is null")));
    // Criteria and lists are emptied and a reload is requested, so the template window reads both
    // templates from the database.
    m->Criteria().Reset();
    m->ClearLists();
    m->ReloadTemplates = true;
}

int TestFrmReportCreator::templateRow(const QString &name)
{
    // Searches EditTemplates, whose order the grid's source rows follow, so the result is a source
    // row, not a row of the filtered view. Rows are looked up again after edits, since a save can
    // change positions.
    const TObjectList<TItemSerializeDb> &list = TManagerReports::GetInstance()->EditTemplates();
    for (int i = 0; i < list.Count(); ++i) {
        if (list.At(i)->Name() == name)
            return i;
    }
    return -1;
}

QStringList TestFrmReportCreator::storedTemplates()
{
    QStringList names;
    // A direct query that bypasses the manager, so it shows only what was committed. Live means
    // top-level with IS_DELETED 0. A nonzero IS_DEFAULT adds the suffix; for example, Daily sums
    // with its flag set reads "Daily sums (menu)".
    QSqlQuery q(m_case->db().direct());
    q.exec(QStringLiteral("select NAME, IS_DEFAULT from SERIALIZATION "
                          "where ID_PARENT is null and IS_DELETED = 0 order by NAME"));
    while (q.next())
        names << q.value(0).toString() + (q.value(1).toInt() ? QStringLiteral(" (menu)") : QString());
    return names;
}

void TestFrmReportCreator::templatesRenamedFlaggedAndDeleted()
{
    storeTemplates();
    TItemObject result;
    TFormReportTemplates window(nullptr, &result);
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Report templates"));
    GridTableView *grid = window.grid;
    // Both seeded templates are listed while no filter is set.
    QCOMPARE(grid->filterModel()->rowCount(), 2);
    // The author is shown by name: the filter row finds it.
    grid->setFilterText(TemplateCol::ColIdAuthor, QStringLiteral("tester%"));
    QCOMPARE(grid->filterModel()->rowCount(), 1);
    // The one matching row maps back to Weekly's source row.
    QCOMPARE(grid->filterModel()->mapToSource(grid->filterModel()->index(0, 0)).row(), templateRow("Weekly"));
    grid->clearFilters();
    // typeInto edits the name cell as a user would. From here on, the row is found under its new
    // name.
    QVERIFY(typeInto(grid, templateRow("Daily"), TemplateCol::ColName, QStringLiteral("Daily sums")));
    grid->focusGrid();
    // The menu flag is set through the filter model with the check-state role, as a checkbox click
    // would set it.
    QVERIFY(grid->filterModel()->setData(viewIndex(grid, templateRow("Daily sums"), TemplateCol::ColIsDefault),
                                         Qt::Checked, Qt::CheckStateRole));
    // The edited row is marked Modified in the grid while the database is unchanged.
    QCOMPARE(cell(grid, templateRow("Daily sums"), TemplateCol::ColName, GridRole::RowState).toInt(),
             int(GridRole::Modified));
    QVERIFY(grid->focusRow(templateRow("Weekly")));
    // Delete marks the focused row Deleted instead of removing it from the grid.
    window.btnDelete->click();
    QCOMPARE(cell(grid, templateRow("Weekly"), TemplateCol::ColName, GridRole::RowState).toInt(),
             int(GridRole::Deleted));
    // Nothing reaches the database before Save.
    QCOMPARE(storedTemplates(), (QStringList{"Daily", "Weekly"}));
    // The result object stays unmodified until a save succeeds.
    QVERIFY(!result.IsModified);

    // One Save applies the rename, the flag and the deletion together.
    window.btnSave->click();
    QVERIFY2(m_sink->texts().isEmpty(), qPrintable(m_sink->texts().join('\n')));
    QCOMPARE(storedTemplates(), (QStringList{"Daily sums (menu)"}));
    QVERIFY(result.IsModified);
    // The grid shows the stored list again, without the deleted template.
    QCOMPARE(grid->filterModel()->rowCount(), 1);
    QCOMPARE(templateRow("Daily sums"), 0);
    // The saved row's state is back to Normal.
    QCOMPARE(cell(grid, 0, TemplateCol::ColName, GridRole::RowState).toInt(), int(GridRole::Normal));
}

void TestFrmReportCreator::templateTakenNameRefusedWithNothingStored()
{
    storeTemplates();
    TItemObject result;
    TFormReportTemplates window(nullptr, &result);
    window.show();
    GridTableView *grid = window.grid;
    // The flag on Daily is pending while Weekly is renamed to a name that clashes with it.
    QVERIFY(grid->filterModel()->setData(viewIndex(grid, templateRow("Daily"), TemplateCol::ColIsDefault),
                                         Qt::Checked, Qt::CheckStateRole));
    const int weekly = templateRow("Weekly");
    // Names are compared without case.
    QVERIFY(typeInto(grid, weekly, TemplateCol::ColName, QStringLiteral("DAILY")));
    // Focus is moved off the renamed row, so the later check shows that the refused save itself
    // moves focus back.
    QVERIFY(grid->focusRow(templateRow("Daily")));
    window.btnSave->click();
    // Exactly one warning; its text is only required to be non-empty.
    QCOMPARE(m_sink->boxes().size(), 1);
    QCOMPARE(m_sink->boxes().first().kind, MessageBoxKind::Warning);
    QVERIFY(!m_sink->texts().first().isEmpty());
    // The batch is one: the flag on the other template was not stored either.
    QCOMPARE(storedTemplates(), (QStringList{"Daily", "Weekly"}));
    QVERIFY(!result.IsModified);
    // The refused row is focused and keeps the user's edit.
    QCOMPARE(grid->focusedRow(), weekly);
    QCOMPARE(cell(grid, weekly, TemplateCol::ColName).toString(), QStringLiteral("DAILY"));
}

void TestFrmReportCreator::templateRightsOfTheUser_data()
{
    // With Full, the buttons and every row are editable. With OwnRows, the buttons stay on but
    // only Weekly, authored by 701, is editable. With View, nothing is editable.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<bool>("ownEditable");
    QTest::addColumn<bool>("otherEditable");
    QTest::newRow("full") << AccessLevel::Full << true << true << true;
    QTest::newRow("own rows") << AccessLevel::OwnRows << true << true << false;
    QTest::newRow("view") << AccessLevel::View << false << false << false;
}

void TestFrmReportCreator::templateRightsOfTheUser()
{
    QFETCH(int, level);
    QFETCH(bool, buttons);
    QFETCH(bool, ownEditable);
    QFETCH(bool, otherEditable);
    // Templates are seeded as the superuser, then the window is opened as user 701.
    storeTemplates(level);
    m_case->logInAs(701);
    TItemObject result;
    TFormReportTemplates window(nullptr, &result);
    window.show();
    GridTableView *grid = window.grid;
    const int own = templateRow("Weekly");
    const int other = templateRow("Daily");
    QCOMPARE(window.btnDelete->isEnabled(), buttons);
    QCOMPARE(window.btnSave->isEnabled(), buttons);
    // The three editable columns must follow the level for both rows.
    for (int column : {int(TemplateCol::ColName), int(TemplateCol::ColIsDefault), int(TemplateCol::ColIsChangeable)}) {
        QCOMPARE(isEditable(grid, own, column), ownEditable);
        QCOMPARE(isEditable(grid, other, column), otherEditable);
    }
    // The author and the creation date are never typed over.
    QVERIFY(!isEditable(grid, own, TemplateCol::ColIdAuthor));
    QVERIFY(!isEditable(grid, own, TemplateCol::ColCreationDate));
    // Only the OwnRows row reaches this branch.
    if (buttons && !otherEditable) {
        // Another author's template cannot be deleted with rights on one's own rows only.
        QVERIFY(grid->focusRow(other));
        // TemplateDelete is called directly rather than through the button.
        window.TemplateDelete();
        QCOMPARE(m_sink->boxes().size(), 1);
        // The refusal is an Error box, and the row stays Normal instead of Deleted.
        QCOMPARE(m_sink->boxes().first().kind, MessageBoxKind::Error);
        QCOMPARE(cell(grid, other, TemplateCol::ColName, GridRole::RowState).toInt(), int(GridRole::Normal));
        // A save after the refused delete changes nothing: both templates remain stored.
        window.TemplateSave();
        QCOMPARE(storedTemplates(), (QStringList{"Daily", "Weekly"}));
    }
}

void TestFrmReportCreator::templateFilterAndRefresh()
{
    storeTemplates();
    TItemObject result;
    TFormReportTemplates window(nullptr, &result);
    window.show();
    GridTableView *grid = window.grid;
    // A text in the name filter is found anywhere in the name, without case.
    grid->setFilterText(TemplateCol::ColName, QStringLiteral("EEK"));
    QCOMPARE(grid->filterModel()->rowCount(), 1);
    // Only Weekly contains "eek" in any case.
    QCOMPARE(grid->filterModel()->mapToSource(grid->filterModel()->index(0, 0)).row(), templateRow("Weekly"));
    QVERIFY(typeInto(grid, templateRow("Weekly"), TemplateCol::ColName, QStringLiteral("Monthly")));
    grid->focusGrid();
    // Refresh drops the unsaved edit and the filter, and the main window rebuilds its buttons.
    window.btnRefresh->click();
    // No box asks about the unsaved rename before it is dropped.
    QVERIFY(m_sink->boxes().isEmpty());
    QCOMPARE(grid->filterText(TemplateCol::ColName), QString());
    QCOMPARE(grid->filterModel()->rowCount(), 2);
    QVERIFY(templateRow("Weekly") >= 0);
    QVERIFY(templateRow("Monthly") < 0);
    // IsModified is set by the refresh although the database is unchanged, as the next check
    // shows.
    QVERIFY(result.IsModified);
    QCOMPARE(storedTemplates(), (QStringList{"Daily", "Weekly"}));
}

TARVALO_TEST_MAIN(TestFrmReportCreator)
#include "tst_frmreportcreator.moc"
