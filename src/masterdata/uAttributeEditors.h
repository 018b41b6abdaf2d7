#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class QWidget;
class TAttributeType;
class TFormAncestorForAttribute;

// The editor of an attribute value by its data type (11 to 19, 21, 24); nullptr for
// files (20), pictures (22) and unknown types. value: a TElemAttribTypeValue or a
// TWeightingAttribTypeValue, which must outlive the editor. The combos get the show and
// add buttons as asked. The host sets the parent's layout and shows the editor.
TFormAncestorForAttribute *CreateAttributeEditor(QWidget *owner, TAttributeType *value, int sizeType, bool showButton,
                                                 bool addButton);

// The editors of one host window in focus order: Enter or Tab in an editor's control
// focuses the next editor; in the last one the key is left alone. Usable by any window
// that stacks editors (element, scale and stored-weighing windows).
class TAttributeEditorChain
{
public:
    // Appends an editor and takes its key-down.
    void Add(TFormAncestorForAttribute *editor);
    // Forgets the editors (their owner frees them).
    void Clear() { m_editors.clear(); }
    QList<TFormAncestorForAttribute *> Editors() const;
    int Count() const { return static_cast<int>(m_editors.size()); }

    // Focuses the first editor; true when it kept the focus on an inner step of its own.
    bool FocusFirst();
    // Resets every editor for the next record.
    void ResetForNewRecord(bool clear);
    // The key rule (public for hosts that forward keys of editors of their own).
    void KeyDown(TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift);

    // Runs after the focus moved on from the last editor (never, unless set).
    std::function<void()> OnPastLast;

private:
    QList<QPointer<TFormAncestorForAttribute>> m_editors;
};
