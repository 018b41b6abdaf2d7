/*
 * Creates the value editor that fits an attribute's data type and chains editors so that Enter or
 * Tab moves the focus forward. CreateAttributeEditor picks the form class and its options by data
 * type. TAttributeEditorChain holds the editors as QPointers and routes each editor's key-down to
 * KeyDown. KeyDown finds the sender among the editors still alive and focuses the next one, or
 * calls OnPastLast after the last.
 */
#include "masterdata/uAttributeEditors.h"

#include "masterdata/cItemAttributeType.h"
#include "masterdata/frmAttributeCheckBox.h"
#include "masterdata/frmAttributeComboBox.h"
#include "masterdata/frmAttributeDateEdit.h"
#include "masterdata/frmAttributeRichEdit.h"
#include "masterdata/frmAttributeSpinEdit.h"
#include "masterdata/frmAttributeTextEdit.h"
#include "masterdata/frmAttributeTimeEdit.h"
#include "masterdata/uAncestorForFormAttribute.h"

TFormAncestorForAttribute *CreateAttributeEditor(QWidget *owner, TAttributeType *value, int sizeType, bool showButton,
                                                 bool addButton)
{
    // With no attribute there is no editor.
    if (!value)
        return nullptr;
    switch (value->IdDictDataType()) {
    case AttrDataType::Integer:
        return TFormAttributeSpinEdit::CreateInteger(owner, sizeType, value);
    case AttrDataType::Real:
        return TFormAttributeSpinEdit::CreateFloat(owner, sizeType, value);
    case AttrDataType::Date:
        return TFormAttributeDateEdit::CreateDate(owner, sizeType, value);
    case AttrDataType::DateTime:
        return TFormAttributeDateEdit::CreateDateTime(owner, sizeType, value);
    case AttrDataType::Time:
        return new TFormAttributeTimeEdit(owner, sizeType, value);
    case AttrDataType::DictionaryItem:
        // Only the two combo editors use showButton and addButton; the other editors ignore them.
        return TFormAttributeComboBox::CreateForDictionary(owner, sizeType, showButton, addButton, value);
    case AttrDataType::Text100:
        return new TFormAttributeTextEdit(owner, sizeType, value);
    case AttrDataType::Text500:
        // Text500 and FormattedText share the rich editor; the third argument is true only for
        // formatted text.
        return new TFormAttributeRichEdit(owner, sizeType, false, value);
    case AttrDataType::Boolean:
        return new TFormAttributeCheckBox(owner, sizeType, value);
    case AttrDataType::Element:
        return TFormAttributeComboBox::CreateForElement(owner, sizeType, showButton, addButton, value);
    case AttrDataType::FormattedText:
        return new TFormAttributeRichEdit(owner, sizeType, true, value);
    default:
        return nullptr;
    }
}

void TAttributeEditorChain::Add(TFormAncestorForAttribute *editor)
{
    if (!editor)
        return;
    m_editors.append(editor);
    // This replaces any handler the editor already had. The lambda captures this, so the chain
    // must outlive the editor's key events.
    editor->OnAttrKeyDown = [this](TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift) {
        KeyDown(sender, key, shift);
    };
}

QList<TFormAncestorForAttribute *> TAttributeEditorChain::Editors() const
{
    QList<TFormAncestorForAttribute *> list;
    // Editors that were already freed drop out, so indexes in KeyDown count only live editors.
    for (const auto &e : m_editors)
        if (e)
            list.append(e.data());
    return list;
}

bool TAttributeEditorChain::FocusFirst()
{
    // Stops at the first live editor and returns what that editor returns, even when it is false.
    for (const auto &e : m_editors)
        if (e)
            return e->FocusEditor();
    return false;
}

void TAttributeEditorChain::ResetForNewRecord(bool clear)
{
    for (const auto &e : m_editors)
        if (e)
            e->ResetForNewRecord(clear);
}

void TAttributeEditorChain::KeyDown(TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    // Every other key is left untouched for the editor.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return;
    const QList<TFormAncestorForAttribute *> editors = Editors();
    const int index = editors.indexOf(sender);
    if (index < 0)
        return;
    // In the last editor the key keeps its value and only OnPastLast runs.
    if (index + 1 >= editors.size()) {
        if (OnPastLast)
            OnPastLast();
        return;
    }
    editors.at(index + 1)->FocusEditor();
    // Setting the key to 0 tells the sender that the key was used for the move.
    key = 0;
}
