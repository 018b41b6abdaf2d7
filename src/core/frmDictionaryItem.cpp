/*
 * Builds a fixed-size modal dialog that edits one TDictionaryItem it owns. It has a disabled
 * dictionary combo and a value edit, both bound to the item. The buttons and keys run through
 * actOk and actCancel, so they share one path. The constructor loads an existing item from the
 * manager and fills the combo with the user dictionaries. It enables OK only when the access check
 * allows the item's author under the dictionaries right. OK saves through SaveItem and closes only
 * on success.
 */
#include "core/frmDictionaryItem.h"

#include "core/cItemAccessGroup.h"
#include "core/cItemDictionary.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/frmAppMessages.h"
#include "platform/language.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFormDictionaryItem::TFormDictionaryItem(QWidget *parent, int dictionaryId, int itemId)
    : QDialog(parent), m_item(std::make_unique<TDictionaryItem>())
{
    setObjectName(QStringLiteral("FormDictionaryItem"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Lang::text("Element słownika", "Dictionary element", "Wörterbucheintrag", "Elemento del diccionario"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setEditable(false);
    cmbType->setMinimumWidth(260);
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setMaxLength(100);

    actOk = new QAction(Lang::text("Ok", "Ok", "Ok", "Aceptar"), this);
    actOk->setObjectName(QStringLiteral("actOk"));
    actCancel = new QAction(Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"), this);
    actCancel->setObjectName(QStringLiteral("actCancel"));
    // Escape is a shortcut of actCancel added to the dialog itself. The event filter also catches
    // it inside the two edits.
    actCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(actCancel);
    btnOk = new QPushButton(actOk->text(), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(actCancel->text(), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, actOk, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
    // The button mirrors the action's enabled state. Disabling actOk after the access check
    // therefore greys out btnOk too.
    connect(actOk, &QAction::changed, btnOk, [this] { btnOk->setEnabled(actOk->isEnabled()); });
    connect(actOk, &QAction::triggered, this, &TFormDictionaryItem::actOkExecute);
    connect(actCancel, &QAction::triggered, this, &TFormDictionaryItem::actCancelExecute);

    auto *form = new QFormLayout;
    form->addRow(Lang::text("Typ słownika", "Dictionary type", "Wörterbuchtyp", "Tipo de diccionario"), cmbType);
    form->addRow(Lang::text("Wartość", "Value", "Wert", "Valor"), edtValue);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TManagerDictionaries *dictionaries = TManagerDictionaries::GetInstance();
    m_item->SetID(itemId);
    m_item->SetIdDictionary(dictionaryId);
    // A new item is marked active and nothing is copied. For an existing item, the dictionary's
    // items are fetched and the one with the matching id is copied in. If none matches, the item
    // keeps only its id and dictionary id.
    if (itemId <= 0) {
        m_item->SetIsActive(true);
    } else {
        TObjectList<TDictionaryItem> items;
        dictionaries->GetDictionaryItems(items, dictionaryId);
        for (const TDictionaryItem *item : items)
            if (item->Id() == itemId) {
                m_item->CopyFrom(*item);
                break;
            }
    }

    dictionaries->GetUserDictionaries(m_dictionaries);
    for (const TDictionary *dictionary : m_dictionaries)
        cmbType->addItem(dictionary->Name(), dictionary->Id());
    // No entry is shown for a dictionary that is not in the list.
    cmbType->setCurrentIndex(-1);
    m_item->Bind(cmbType, QStringLiteral("IdDictionary"));
    m_item->Bind(edtValue, QStringLiteral("Name"));
    // An existing item is marked unmodified after the binds, so only later edits count as changes.
    // A new item keeps its flag.
    if (m_item->Id() > 0)
        m_item->SetIsModified(false);
    // An item never moves to another dictionary here.
    cmbType->setEnabled(false);
    // The item's author decides whether OK can be used. For a loaded item this is the copied
    // author; for a new item it is whatever a fresh TDictionaryItem holds.
    actOk->setEnabled(TManagerAccessGroups::GetInstance()->HasAccess(m_item->IdAuthor(), Right::Dictionaries));

    cmbType->installEventFilter(this);
    edtValue->installEventFilter(this);
}

TFormDictionaryItem::~TFormDictionaryItem()
{
    m_item->Unbind(cmbType);
    m_item->Unbind(edtValue);
}

bool TFormDictionaryItem::Execute(QWidget *parent, int dictionaryId, int itemId)
{
    // The dialog deletes itself on close, which clears the QPointer, so only the value returned by
    // exec is used.
    QPointer<TFormDictionaryItem> dialog = new TFormDictionaryItem(parent, dictionaryId, itemId);
    return dialog->exec() == QDialog::Accepted;
}

// Enter in the combo moves focus to the value edit. Enter in the value edit only moves focus to OK
// and does not press it. Escape in either triggers actCancel, and all other events go to QDialog.
bool TFormDictionaryItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == cmbType || watched == edtValue)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == cmbType)
                edtValue->setFocus();
            else
                btnOk->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            actCancel->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDictionaryItem::actOkExecute()
{
    if (!actOk->isEnabled())
        return;
    // The edit being typed in hands its text to the item.
    setFocus();
    TManagerDictionaries *dictionaries = TManagerDictionaries::GetInstance();
    TResultRec result;
    dictionaries->SaveItem(*m_item, result);
    // On failure the dialog stays open. An empty message shows no box at all.
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            ShowError(result.Msg);
        return;
    }
    // The reload flag is set only after a successful save. It is the same flag the dictionaries
    // window sets.
    dictionaries->ReloadNeeded = true;
    accept();
}

void TFormDictionaryItem::actCancelExecute()
{
    reject();
}
