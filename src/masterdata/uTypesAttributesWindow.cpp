/*
 * Shared base of MDI windows that show a list of types beside each type's ordered attribute list.
 * The constructor creates the close and move actions and the window's own toolbar. A subclass then
 * calls FillToolBar to add one captioned bar per list, and after that PlaceGrids, which puts those
 * bars above a splitter holding the two grids. FillKindLookups loads the data-type and kind
 * choices, and it must run before DataTypeColumn and KindColumn read them. The move, delete, save
 * and close helpers each focus the grid first and turn refusals and failed results into warnings.
 */
#include "masterdata/uTypesAttributesWindow.h"

#include "core/cItemDictionary.h"
#include "core/cManagerDictionaries.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "platform/language.h"
#include "platform/ribbon/barflowlayout.h"

#include <QAction>
#include <QSplitter>
#include <QStyle>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

// right goes to TListWindowPattern; this file only creates the move actions and connects close.
TFormTypesWithAttributes::TFormTypesWithAttributes(int right, const QString &objectName, const QString &title,
                                                   QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(right)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(1000, 600);
    actClose = MakeListAction(this, ListAction::Close, "actClose");
    const QString up = Lang::text("Przesuń atrybut w górę", "Move attribute up", "Attribut nach oben", "Subir atributo");
    actAttrMoveUp = MakeAction("actAttrMoveUp", up, up, QStyle::SP_ArrowUp);
    const QString down = Lang::text("Przesuń atrybut w dół", "Move attribute down", "Attribut nach unten", "Bajar atributo");
    actAttrMoveDown = MakeAction("actAttrMoveDown", down, down, QStyle::SP_ArrowDown);
    m_toolBar = makeToolBar(this, title);
    connect(actClose, &QAction::triggered, this, &TFormTypesWithAttributes::CloseWindow);
}

// Notifications from other windows are ignored here.
void TFormTypesWithAttributes::NotifyDataChanged(TChildWindowId window)
{
    Q_UNUSED(window);
}

QString TFormTypesWithAttributes::ModifiedCaption()
{
    return Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado");
}

QString TFormTypesWithAttributes::DeletedCaption()
{
    return Lang::text("Usunięty", "Deleted", "Gelöscht", "Eliminado");
}

QString TFormTypesWithAttributes::AuthorCaption()
{
    return Lang::text("Autor", "Author", "Autor", "Autor");
}

QString TFormTypesWithAttributes::ActiveCaption()
{
    return Lang::text("Aktywny", "Active", "Aktiv", "Activo");
}

QAction *TFormTypesWithAttributes::MakeAction(const char *name, const QString &caption, const QString &hint,
                                              int standardIcon)
{
    return makeAction(this, name, caption, hint, standardIcon);
}

void TFormTypesWithAttributes::FillToolBar(const QList<ToolGroup> &groups)
{
    // One captioned bar per list the buttons act on, so that the window's several saves
    // and refreshes each say which list they save; the first bar (the window's) holds close.
    // Every bar shows all its buttons (a command in an overflow menu is not found); the
    // bars that do not fit beside each other go on a further row.
    m_toolBar->addAction(actClose);
    showWholeToolBar(m_toolBar);
    // m_bars is only set here; PlaceGrids falls back to the bare toolbar when FillToolBar never
    // ran.
    m_bars = new QWidget(this);
    m_bars->setObjectName(QStringLiteral("toolBars"));
    auto *rows = new BarFlowLayout(m_bars);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    rows->addWidget(m_toolBar);
    for (const ToolGroup &group : groups) {
        QToolBar *bar = makeToolBar(this, group.caption);
        // Bars are numbered from the count before the append, so the third group gets barManager3.
        bar->setObjectName(QStringLiteral("barManager%1").arg(m_groupBars.size() + 1));
        bar->addActions(group.actions);
        showWholeToolBar(bar);
        m_groupBars.append(bar);
        // Shown under the bar while it is in the window; it goes with the bar when the
        // ribbon takes the bar over, where the group carries the caption.
        auto *box = new QWidget(m_bars);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The bar moves into the box so that its caption can sit below it in one column.
        bar->setParent(box);
        column->addWidget(bar);
        auto *caption = new QLabel(group.caption, box);
        caption->setObjectName(QStringLiteral("toolGroupCaption"));
        caption->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption);
        // The caption follows the bar's visibility.
        connect(bar, &QToolBar::visibilityChanged, caption, &QWidget::setVisible);
        rows->addWidget(box);
    }
}

void TFormTypesWithAttributes::PlaceGrids(QWidget *left, QWidget *right)
{
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    // Neither grid can be dragged down to zero width.
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bars ? m_bars : static_cast<QWidget *>(m_toolBar));
    // The stretch of 1 gives the splitter all the height the bars leave free.
    layout->addWidget(split, 1);
}

void TFormTypesWithAttributes::PrepareViews(const QList<GridTableView *> &typeLists,
                                            const QList<GridTableView *> &all)
{
    for (GridTableView *view : typeLists) {
        // Only the type lists get a filter row; every view listed in all gets the no-data text.
        view->setFilterRowVisible(true);
        view->setFilterRowInfoText(strtxtFiltering);
    }
    for (GridTableView *view : all)
        view->setNoDataText(strtxtNoData);
}

void TFormTypesWithAttributes::FillKindLookups()
{
    TManagerDictionaries *dictionaries = TManagerDictionaries::GetInstance();
    // Each list is emptied before it is refilled, so calling this again does not duplicate
    // choices.
    m_dataTypes.clear();
    TObjectList<TDictionaryItem> items;
    dictionaries->GetDictionaryItems(items, TDictionary::AttributeDataTypes);
    for (const TDictionaryItem *item : items)
        m_dataTypes << GridChoice{item->Id(), item->Name(), {}};
    m_dictionaryKinds.clear();
    TObjectList<TDictionary> userDictionaries;
    dictionaries->GetUserDictionaries(userDictionaries);
    for (const TDictionary *dictionary : userDictionaries)
        m_dictionaryKinds << GridChoice{dictionary->Id(), dictionary->Name(), {}};
    m_elementTypeKinds.clear();
    TObjectList<TElementType> types;
    TManagerElemAttribTypes::GetInstance()->GetElementTypesCopy(types);
    for (const TElementType *type : types)
        m_elementTypeKinds << GridChoice{type->Id(), type->Name(), {}};
    // A single empty choice with id 0 serves rows whose data type has no kind.
    m_noKind = {GridChoice{0, QString(), {}}};
}

GridColumn TFormTypesWithAttributes::DataTypeColumn(int id, bool editable) const
{
    GridColumn dataType = column(id, Lang::text("Typ danych", "Data type", "Datentyp", "Tipo de datos"),
                                 GridColumn::Editor::Choice, true, editable);
    // The choices are copied at call time, so a later FillKindLookups does not reach a column
    // built earlier.
    dataType.choices = m_dataTypes;
    return dataType;
}

GridColumn TFormTypesWithAttributes::KindColumn(int id, bool editable,
                                                const std::function<int(int row)> &dataTypeOfRow) const
{
    GridColumn kind =
        column(id, Lang::text("Rodzaj", "Kind", "Art", "Clase"), GridColumn::Editor::Choice, true, editable);
    kind.choices = m_noKind;
    // Each row's choices come from its own data type: dictionary rows list the user dictionaries,
    // element rows the element types, and any other data type gets nullptr. Because the lambda
    // returns pointers to members, the window must outlive the column, and later refills show up
    // here.
    kind.rowChoices = [this, dataTypeOfRow](int row) -> const QList<GridChoice> * {
        const int dataType = dataTypeOfRow(row);
        if (dataType == AttrDataType::DictionaryItem)
            return &m_dictionaryKinds;
        if (dataType == AttrDataType::Element)
            return &m_elementTypeKinds;
        return nullptr;
    };
    return kind;
}

void TFormTypesWithAttributes::MoveAttribute(GridMasterDetailView *view, int step, const QString &refusal,
                                             const std::function<bool(int row)> &move)
{
    FocusGrid();
    const int row = view->detail()->focusedRow();
    // Refused when the detail grid is not active, no row is focused, or the first row is moved up.
    // Moving the last row down is left to move, which returns false.
    if (!view->isDetailActive() || row < 0 || (step < 0 && row == 0)) {
        ShowWarning(refusal);
        return;
    }
    const int master = view->focusedMasterRow();
    // The focus follows the moved row: row 3 with step +1 ends on row 4 of the same master row.
    if (move(row))
        view->focusDetailRow(master, row + step);
}

void TFormTypesWithAttributes::DeleteDetailRow(GridMasterDetailView *view,
                                               const std::function<void(int, TResultRec &)> &remove,
                                               MessageBoxKind failureBox)
{
    FocusGrid();
    // Deleting needs the detail grid active; the focused detail row goes to RunDelete.
    if (!view->isDetailActive()) {
        ShowWarning(strtxtDeleteMessage001);
        return;
    }
    RunDelete(view->detail()->focusedRow(), remove, failureBox);
}

bool TFormTypesWithAttributes::RunPartSave(const std::function<void(TResultRec &)> &save, bool showInfo)
{
    FocusGrid();
    TResultRec result;
    save(result);
    if (!result.Success) {
        // A failure with no message shows nothing but still returns false.
        if (!result.Msg.isEmpty())
            ShowWarning(result.Msg);
        return false;
    }
    // Info is shown only on success, and only when showInfo asks for it.
    if (showInfo && !result.Info.isEmpty())
        ShowInfo(result.Info);
    return true;
}

bool TFormTypesWithAttributes::CloseWithPartSaves(bool savesEnabled, const std::function<bool()> &firstModified,
                                                  const std::function<bool()> &saveFirst,
                                                  const std::function<bool()> &secondModified,
                                                  const std::function<bool()> &saveSecond)
{
    FocusGrid();
    // With the question turned off or saves disabled, the window closes without saving.
    if (!AskSaveOnClose || !savesEnabled)
        return true;
    // Both flags are read before the question, so a single question covers both lists.
    const bool first = firstModified();
    const bool second = secondModified();
    if (!first && !second)
        return true;
    // Answering no closes the window and drops the changes.
    if (!AskQuestion(strtxtModyficationQuestion))
        return true;
    // A failed first save keeps the window open and skips the second. If the first succeeds and
    // the second fails, the result is also false.
    if (first && !saveFirst())
        return false;
    return !second || saveSecond();
}
