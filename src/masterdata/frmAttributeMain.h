#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemElementType.h"
#include "masterdata/uAncestorForFormAttribute.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TCustomElement;

// The element window's header: the element's name, active flag and type. The type can
// be chosen only while the element has none.
class TFormAttributeMain : public TFormAncestorForAttribute
{
    Q_OBJECT
public:
    TFormAttributeMain(QWidget *owner, TCustomElement *element);
    ~TFormAttributeMain() override;

    QLineEdit *edtElementName = nullptr;
    QCheckBox *chBoxElementActive = nullptr;
    QComboBox *cmbElemType = nullptr;
    const TObjectList<TElementType> &ElementTypes() const { return m_elementTypes; }

    // The handler runs when the user chooses another type.
    void SetElementTypeChanged(std::function<void()> handler);

    bool FocusEditor() override;
    void ResetForNewRecord(bool clear) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TCustomElement *m_element;
    TObjectList<TElementType> m_elementTypes;
    std::function<void()> m_typeChanged;
};
