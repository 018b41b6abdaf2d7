#pragma once

#include "core/cItemDictionary.h"
#include "core/uObjectList.h"
#include "masterdata/cItemElement.h"
#include "masterdata/uAncestorForFormAttribute.h"

#include <functional>

class QAction;
class QComboBox;
class QToolButton;

// A choice from a fixed list with an empty entry: a dictionary's items (data type 16)
// or the elements of a type (data type 21), with search, add and show buttons. The
// value holds the chosen entry's id (0 for the empty entry).
class TFormAttributeComboBox : public TFormAttributeValue
{
    Q_OBJECT
public:
    static TFormAttributeComboBox *CreateForDictionary(QWidget *owner, int sizeType, bool showButton, bool addButton,
                                                       TAttributeType *value);
    static TFormAttributeComboBox *CreateForElement(QWidget *owner, int sizeType, bool showButton, bool addButton,
                                                    TAttributeType *value);

    bool IsElementMode() const { return m_forElement; }
    const TObjectList<TDictionaryItem> &DictionaryItems() const { return m_dictionaryItems; }
    const TObjectList<TElement> &Elements() const { return m_elements; }

    QComboBox *comboBox = nullptr;
    QToolButton *btnSearch = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnEdit = nullptr;
    QAction *actSearch = nullptr;
    QAction *actAddDictionary = nullptr;
    QAction *actAddElement = nullptr;
    QAction *actShowDict = nullptr;
    QAction *actShowElement = nullptr;

    // The element window that add and show open. The combo reaches it through these, set
    // by TFormElement::InstallComboHooks, because that window shows combos itself.
    struct ElementWindowHooks
    {
        // Shows the window as a dialog; true when the element was saved.
        std::function<bool(QWidget *parent, int idElementType, int idElement)> executeModal;
        // Brings the element's open child window forward; false when there is none.
        std::function<bool(int idElement)> showOpenWindow;
    };
    static ElementWindowHooks ElementWindow;

    // Refills the entries (the current value's entry is kept even when inactive) and
    // selects the value's entry.
    void RebuildEntries();
    void ResetForNewRecord(bool clear) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFormAttributeComboBox(QWidget *owner, int sizeType, bool showButton, bool addButton, TAttributeType *value,
                           bool forElement);
    int currentId() const;
    void selectId(int id);

    void actSearchExecute();
    void actAddDictionaryExecute();
    void actAddElementExecute();
    void actShowDictExecute();
    void actShowElementExecute();

    bool m_forElement;
    TObjectList<TDictionaryItem> m_dictionaryItems;
    TObjectList<TElement> m_elements;
};
