/*
 * Fills a row list from the search criteria through the searcher service and shows it in a
 * read-only grid with a filter row. When OK, a double click or Enter picks a row, its id is
 * written into the target item. The data source reads m_rows directly, so the rows must outlive
 * both the source and the grid, which the destructor deletes first. filterChanged rewrites typed
 * filter text into patterns with '%' wildcards before the grid filters on it. Enter on the table
 * is caught by the event filter and sent to OkExecute.
 */
#include "masterdata/frmSearcher.h"

#include "core/uFrmResource.h"
#include "masterdata/cDataSourceSearcher.h"
#include "masterdata/cItemElementType.h"
#include "masterdata/cItemWeightingType.h"
#include "platform/gridview.h"
#include "platform/language.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using C = TDataSourceSearcher;

// Builds a grid column the user cannot edit; callers that give no length pass 0 as maxLength.
GridColumn readOnlyColumn(int id, const QString &caption, bool visible, int maxLength = 0)
{
    GridColumn c;
    c.id = id;
    c.caption = caption;
    c.visible = visible;
    c.editable = false;
    c.maxLength = maxLength;
    return c;
}

// The columns whose typed filter is found anywhere in the value.
bool findsAnywhere(int columnId)
{
    // Name and the first three additional columns match anywhere in the value; colId and
    // colAdditional4 are not listed, so their filters match only from the start.
    return columnId == C::colName || columnId == C::colAdditional1 || columnId == C::colAdditional2
           || columnId == C::colAdditional3;
}
} // namespace

TFormSearcher::TFormSearcher(QWidget *owner, TItemDBBase *target, const TSearcherParams &criteria)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_target(target)
{
    setObjectName(QStringLiteral("FormSearcher"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    resize(560, 360);

    // The rows are filled before the data source is made, since the source is built over a pointer
    // to m_rows.
    m_service.Fill(criteria, m_rows);
    m_source = std::make_unique<TDataSourceSearcher>(&m_rows);

    // The additional columns get captions and become visible only for DataType 21. Kind
    // Contractors shows all four of them and Products shows only the first; in every other case
    // only Name is visible.
    const bool element = criteria.DataType == 21;
    const bool contractors = element && criteria.Kind == TElementType::Contractors;
    const bool products = element && criteria.Kind == TElementType::Products;
    QString caption1;
    if (contractors)
        caption1 = strtxtFormSearcher005;
    else if (products)
        caption1 = strtxtFormSearcher004;

    m_grid = new GridTableView(this);
    m_grid->setObjectName(QStringLiteral("gridSearcher"));
    // The ID column stays hidden; OkExecute takes the id from the row object, not from the grid.
    m_grid->setColumns({readOnlyColumn(C::colId, QStringLiteral("ID"), false),
                        readOnlyColumn(C::colAdditional1, caption1, contractors || products),
                        readOnlyColumn(C::colName, Lang::text("Nazwa", "Name", "Name", "Nombre"), true, 255),
                        readOnlyColumn(C::colAdditional2, contractors ? strtxtFormSearcher001 : QString(), contractors),
                        readOnlyColumn(C::colAdditional3, contractors ? strtxtFormSearcher002 : QString(), contractors),
                        readOnlyColumn(C::colAdditional4, contractors ? strtxtFormSearcher003 : QString(), contractors)});
    m_grid->setFilterRowVisible(true);
    m_grid->setFilterRowInfoText(strtxtFiltering);
    m_grid->setNoDataText(strtxtNoData);
    m_grid->setSourceModel(m_source.get());
    m_grid->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->table()->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->table()->horizontalHeader()->setStretchLastSection(true);
    // The table is kept as a plain QObject pointer so that eventFilter can compare against it
    // without calling into the grid.
    m_gridTable = m_grid->table();
    // Enter on the table reaches eventFilter before the table itself handles it.
    m_gridTable->installEventFilter(this);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TFormSearcher::OkExecute);
    connect(btnCancel, &QPushButton::clicked, this, &TFormSearcher::reject);
    // A double click picks the row just as OK does.
    connect(m_grid->table(), &QAbstractItemView::doubleClicked, this, &TFormSearcher::OkExecute);
    connect(m_grid, &GridTableView::filterChanged, this, &TFormSearcher::filterChanged);
}

TFormSearcher::~TFormSearcher()
{
    // The view goes before the rows it shows.
    delete m_grid;
    m_grid = nullptr;
}

void TFormSearcher::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts with no filter or sort and the first row current. Typing goes into the
    // Name filter when the grid has one.
    m_grid->clearFilterAndSort();
    QAbstractItemModel *model = m_grid->table()->model();
    if (model && model->rowCount() > 0)
        m_grid->table()->setCurrentIndex(model->index(0, C::colName));
    if (QWidget *filter = m_grid->filterEditor(C::colName))
        filter->setFocus();
    else
        m_grid->table()->setFocus();
}

void TFormSearcher::filterChanged(int columnId, const QString &text)
{
    // Example: typing "ab" in Name sets "%ab" here, which re-enters with the '%' already in front;
    // the next step then makes it "%ab%", found anywhere. In the Id column, "12" becomes just
    // "12%", a prefix match.
    if (findsAnywhere(columnId) && !text.isEmpty() && !text.startsWith(QLatin1Char('%'))) {
        // Comes back here with the "%" in front.
        m_grid->setFilterText(columnId, QLatin1Char('%') + text);
        return;
    }
    // The filter row finds the typed text at the start of a value ("%" in front: anywhere).
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('%')))
        m_grid->filterModel()->setFilterText(columnId, text + QLatin1Char('%'));
    // Enter takes the first row left when none is focused.
    QAbstractItemModel *model = m_grid->table()->model();
    // The index is taken in the table's own model, so row 0 is the first row still shown after
    // filtering.
    if (!m_grid->table()->currentIndex().isValid() && model && model->rowCount() > 0)
        m_grid->table()->setCurrentIndex(model->index(0, C::colName));
}

bool TFormSearcher::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the pointer kept: the grid may be half destroyed by now.
    if (watched == m_gridTable && event->type() == QEvent::KeyPress) {
        // Return and keypad Enter both pick the row, and the key is consumed so the table does not
        // act on it.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkExecute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSearcher::OkExecute()
{
    const int row = m_grid->focusedRow();
    const TItemSearcher *chosen = m_rows.At(row);
    if (!chosen || chosen->Id() <= 0)
        return;
    // The target is held by a QPointer, so a target deleted while the dialog was open is null here
    // and only the dialog closes.
    if (m_target) {
        const int id = chosen->Id();
        // Attribute values take the id both in their AttrValue property and in the control bound
        // to it. Every other target gets the id and the name.
        if (qobject_cast<TElemAttribTypeValue *>(m_target.data())
            || qobject_cast<TWeightingAttribTypeValue *>(m_target.data())) {
            m_target->setProperty("AttrValue", id);
            m_target->SetControlValue(QStringLiteral("AttrValue"), id);
        } else {
            m_target->SetID(id);
            m_target->SetName(chosen->Name());
        }
    }
    accept();
}
