#pragma once

#include "core/uObjectList.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDictionary;
class TDictionaryItem;

// Adds one item to a user dictionary, or renames one, and writes it at once. Opened
// modally by the dictionary attribute editor; the id written last is
// TManagerDictionaries::LastSavedItemId. The dialog frees itself when it closes.
class TFormDictionaryItem : public QDialog
{
    Q_OBJECT
public:
    // itemId 0 or below: a new, active item of the dictionary.
    TFormDictionaryItem(QWidget *parent, int dictionaryId, int itemId);
    ~TFormDictionaryItem() override;

    // Shows the dialog modally; true when the item was saved.
    static bool Execute(QWidget *parent, int dictionaryId, int itemId);

    TDictionaryItem *Item() const { return m_item.get(); }
    QComboBox *cmbType = nullptr;
    QLineEdit *edtValue = nullptr;
    QAction *actOk = nullptr;
    QAction *actCancel = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void actOkExecute();
    void actCancelExecute();

    std::unique_ptr<TDictionaryItem> m_item;
    TObjectList<TDictionary> m_dictionaries;
};
