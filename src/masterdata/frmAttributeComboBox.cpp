/*
 * Builds a combo box that picks one dictionary item, or one element of a type, by id, with buttons
 * to search, add and show the chosen entry. RebuildEntries reloads the entries from the dictionary
 * or element manager into lists this form owns, with an empty first entry standing for id 0. The
 * bound item's AttrValue property, not the combo, is where the current id is read from and written
 * to. Add and show open a modal dialog; on success add writes the saved id into AttrValue, and
 * both then rebuild the list. The element dialog is reached only through the static ElementWindow
 * hooks, so element add and show do nothing while those are unset.
 */
#include "masterdata/frmAttributeComboBox.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/frmAppMessages.h"
#include "core/frmDictionaryItem.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cItemAttributeType.h"
#include "masterdata/cManagerCustomElement.h"
#include "masterdata/cManagerElements.h"
#include "masterdata/frmSearcher.h"
#include "platform/language.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

// Shared by every element combo and empty until installed; the element actions test each function
// before calling it.
TFormAttributeComboBox::ElementWindowHooks TFormAttributeComboBox::ElementWindow;

TFormAttributeComboBox::TFormAttributeComboBox(QWidget *owner, int sizeType, bool showButton, bool addButton,
                                               TAttributeType *value, bool forElement)
    : TFormAttributeValue(owner, sizeType, value), m_forElement(forElement)
{
    setObjectName(QStringLiteral("FormAttributeComboBox"));
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    comboBox = new QComboBox(row);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setEditable(false);
    layout->addWidget(comboBox, 1);

    auto makeAction = [this](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *a = new QAction(hint, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setIcon(style()->standardIcon(icon));
        return a;
    };
    auto makeButton = [row, layout](const char *name, QAction *action) {
        auto *b = new QToolButton(row);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(action);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    actSearch = makeAction("actSearch", Lang::text("Szukaj…", "Search…", "Suchen…", "Buscar…"),
                           QStyle::SP_FileDialogContentsView);
    actAddDictionary = makeAction("actAddDictionary",
        Lang::text("Dodaj element słownika", "Add dictionary element", "Wörterbucheintrag hinzufügen",
                   "Añadir elemento del diccionario"),
        QStyle::SP_FileDialogNewFolder);
    actAddElement = makeAction("actAddElement", Lang::text("Dodaj element", "Add element", "Element hinzufügen",
                                                           "Añadir elemento"),
                               QStyle::SP_FileDialogNewFolder);
    actShowDict = makeAction("actShowDict",
        Lang::text("Pokaż element słownika", "Show dictionary element", "Wörterbucheintrag anzeigen",
                   "Mostrar elemento del diccionario"),
        QStyle::SP_FileDialogDetailedView);
    actShowElement = makeAction("actShowElement", Lang::text("Pokaż element", "Show element", "Element anzeigen",
                                                             "Mostrar elemento"),
                                QStyle::SP_FileDialogDetailedView);
    btnSearch = makeButton("btnSearch", actSearch);
    // Each of the add and show buttons gets one of two actions by mode; the other action of each
    // pair is still created and connected but sits on no button.
    btnAdd = makeButton("btnAdd", forElement ? actAddElement : actAddDictionary);
    btnEdit = makeButton("btnEdit", forElement ? actShowElement : actShowDict);
    btnAdd->setVisible(addButton);
    btnEdit->setVisible(showButton);
    // Without the show button, the add button is given a fixed width of 76 pixels.
    if (!showButton)
        btnAdd->setFixedWidth(76);

    connect(actSearch, &QAction::triggered, this, &TFormAttributeComboBox::actSearchExecute);
    connect(actAddDictionary, &QAction::triggered, this, &TFormAttributeComboBox::actAddDictionaryExecute);
    connect(actAddElement, &QAction::triggered, this, &TFormAttributeComboBox::actAddElementExecute);
    connect(actShowDict, &QAction::triggered, this, &TFormAttributeComboBox::actShowDictExecute);
    connect(actShowElement, &QAction::triggered, this, &TFormAttributeComboBox::actShowElementExecute);

    // The entries come before the binding, which selects the value's entry.
    {
        const QSignalBlocker blocker(comboBox);
        RebuildEntries();
    }
    SetControlRow(row);
    SetupControl(comboBox, QStringLiteral("AttrValue"));
}

TFormAttributeComboBox *TFormAttributeComboBox::CreateForDictionary(QWidget *owner, int sizeType, bool showButton,
                                                                    bool addButton, TAttributeType *value)
{
    return new TFormAttributeComboBox(owner, sizeType, showButton, addButton, value, false);
}

TFormAttributeComboBox *TFormAttributeComboBox::CreateForElement(QWidget *owner, int sizeType, bool showButton,
                                                                 bool addButton, TAttributeType *value)
{
    return new TFormAttributeComboBox(owner, sizeType, showButton, addButton, value, true);
}

int TFormAttributeComboBox::currentId() const
{
    // The id comes from the bound item rather than from the combo, so it stays right while the
    // entries are cleared and refilled; with no item it is 0, the empty entry.
    return Item() ? Item()->property("AttrValue").toInt() : 0;
}

void TFormAttributeComboBox::RebuildEntries()
{
    // With no item both the kind and the current id are 0, and the managers are asked for kind 0.
    const int kind = Item() ? Item()->IdKind() : 0;
    const int current = currentId();
    // The binding must not take the passing states of the list for a choice.
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    comboBox->addItem(QString());
    if (m_forElement) {
        // The current id goes along so that entry can be kept in the list even when it is
        // inactive.
        TManagerElements::GetInstance()->GetActiveElementsOfType(kind, current, m_elements);
        for (const TElement *e : m_elements)
            comboBox->addItem(e->Name(), e->Id());
    } else {
        TManagerDictionaries::GetInstance()->GetActiveItems(kind, current, m_dictionaryItems);
        for (const TDictionaryItem *item : m_dictionaryItems)
            comboBox->addItem(item->Name(), item->Id());
    }
    selectId(current);
}

void TFormAttributeComboBox::selectId(int id)
{
    // Index 0 is the empty entry, and the search starts at 1, so id 0 or an id not in the list
    // falls back to it. For example, with entries [empty, 5, 9], id 9 selects index 2 and id 7
    // selects index 0.
    int index = 0;
    for (int i = 1; i < comboBox->count(); ++i) {
        if (comboBox->itemData(i).toInt() == id) {
            index = i;
            break;
        }
    }
    comboBox->setCurrentIndex(index);
}

void TFormAttributeComboBox::showEvent(QShowEvent *event)
{
    TFormAttributeValue::showEvent(event);
    // The buttons take the combo's hinted height plus 2 pixels. The layout is then activated so
    // that sizeHint already counts them before the form's own height is fixed.
    const int height = comboBox->sizeHint().height() + 2;
    for (QToolButton *b : {btnSearch, btnAdd, btnEdit})
        b->setFixedHeight(height);
    layout()->activate();
    setFixedHeight(sizeHint().height());
}

void TFormAttributeComboBox::ResetForNewRecord(bool clear)
{
    ResetBound(clear, 0, !IsNullOrZero(BoundValue()));
}

void TFormAttributeComboBox::actSearchExecute()
{
    if (!Item())
        return;
    const TSearcherParams criteria =
        THelpFunctions::MakeSearcherParams(Item()->IdDictDataType(), Item()->IdKind(), true);
    // The searcher gets the bound item and runs modally; its result is not read here, so any
    // choice reaches the value only through the searcher itself.
    auto *searcher = new TFormSearcher(this, Item(), criteria);
    THelpFunctions::CenterFormOverWindow(searcher, this);
    searcher->exec();
}

void TFormAttributeComboBox::actAddDictionaryExecute()
{
    // Adding needs more than view rights on dictionaries; with only view rights a warning is shown
    // and no dialog opens.
    if (TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Dictionaries) <= AccessLevel::View) {
        ShowWarning(strtxtFormMain007);
        return;
    }
    // A kind of 0 or less has no dictionary to add an item to.
    if (!Item() || Item()->IdKind() <= 0)
        return;
    // The modal dialog runs its own event loop, and this form may be destroyed during it. The
    // QPointer is then null, so nothing after the dialog touches a deleted object.
    QPointer<TFormAttributeComboBox> self(this);
    if (!TFormDictionaryItem::Execute(this, Item()->IdKind(), 0) || !self)
        return;
    // The new item's id becomes the value before the rebuild, so selectId lands on the new entry.
    Item()->setProperty("AttrValue", TManagerDictionaries::GetInstance()->LastSavedItemId());
    // Marks the dictionary manager for a reload, since its items have changed.
    TManagerDictionaries::GetInstance()->ReloadNeeded = true;
    RebuildEntries();
}

void TFormAttributeComboBox::actAddElementExecute()
{
    // Adding an element likewise needs more than view rights on elements.
    if (TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Elements) <= AccessLevel::View) {
        ShowWarning(strtxtFormMain008);
        return;
    }
    // Without the executeModal hook the element window cannot be opened, so the action does
    // nothing.
    if (!Item() || !ElementWindow.executeModal)
        return;
    QPointer<TFormAttributeComboBox> self(this);
    if (!ElementWindow.executeModal(this, Item()->IdKind(), 0) || !self)
        return;
    Item()->setProperty("AttrValue", TManagerCustomElement::GetInstance()->LastSavedElementId());
    RebuildEntries();
}

void TFormAttributeComboBox::actShowDictExecute()
{
    const int id = currentId();
    // The empty entry (id 0) has nothing to show.
    if (!Item() || id <= 0 || Item()->IdKind() <= 0)
        return;
    QPointer<TFormAttributeComboBox> self(this);
    if (TFormDictionaryItem::Execute(this, Item()->IdKind(), id) && self) {
        TManagerDictionaries::GetInstance()->ReloadNeeded = true;
        RebuildEntries();
    }
}

void TFormAttributeComboBox::actShowElementExecute()
{
    const int id = currentId();
    if (!Item() || id <= 0 || !ElementWindow.executeModal)
        return;
    // An element already open in its own window is brought forward, and no second dialog opens;
    // the modal path runs only when no window is open for it.
    if (ElementWindow.showOpenWindow && ElementWindow.showOpenWindow(id))
        return;
    QPointer<TFormAttributeComboBox> self(this);
    // The list is rebuilt only when the dialog reports a save, so an edited element shows up in
    // the entries.
    if (ElementWindow.executeModal(this, Item()->IdKind(), id) && self)
        RebuildEntries();
}
