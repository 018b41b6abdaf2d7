#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"
#include "masterdata/uAncestorForFormAttribute.h"

#include <functional>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QToolButton;
class TCustomScale;

// The head of a scale window's attribute panel: the weighing type and the typed tare.
class TFormAttributeWeight : public TFormAncestorForAttribute
{
    Q_OBJECT
public:
    TFormAttributeWeight(QWidget *owner, bool handTareEnabled, TCustomScale *scale);
    ~TFormAttributeWeight() override;

    QLabel *lblCaption = nullptr;
    QComboBox *cmbElemType = nullptr;
    QToolButton *btnRefeshData = nullptr;
    QAction *actRefresh = nullptr;
    QLabel *lblTare = nullptr;
    QDoubleSpinBox *seTare = nullptr;

    void SetOnTypeChanged(std::function<void()> handler) { m_onTypeChanged = std::move(handler); }
    void SetOnRefresh(std::function<void()> handler) { m_onRefresh = std::move(handler); }
    // The chosen type is a series type on this scale.
    bool IsSeriesType() const;
    // Focuses the tare edit when it can take the focus.
    bool FocusTare();
    // The typed tare: the edit's value when it is enabled and shown, else 0.
    double TypedTare() const;
    // The scale's links that the combo offers, in its order.
    const TObjectList<TWeightingForScale> &Links() const { return m_links; }
    // Selects the combo entry of a weighing type (0: none); false when it is not offered.
    bool SelectWeighingType(int idWeightingType);

    bool FocusEditor() override;
    void ResetForNewRecord(bool clear) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void comboChanged(int index);

    TCustomScale *m_scale;
    TObjectList<TWeightingForScale> m_links;
    std::function<void()> m_onTypeChanged;
    std::function<void()> m_onRefresh;
    bool m_filling = false;
};
