/*
 * Builds the head of a scale window's attribute panel: a weighing-type combo and an optional hand
 * tare edit, both tied to the scale's current weighing. The constructor loads the scale's weighing
 * links into m_links and offers a blank entry plus one entry per link. Choosing an entry writes
 * the type id straight into the scale's weighing item and then calls the host's type-changed
 * handler. The refresh action calls the refresh handler. An event filter on both controls keeps
 * Enter and Escape away from them and passes Enter on to OnAttrKeyDown. The tare is read or
 * focused only while its edit is both enabled and shown.
 */
#include "weighing/frmAttributeWeight.h"

#include "core/uFrmResource.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/language.h"
#include "weighing/cItemCustomScale.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFormAttributeWeight::TFormAttributeWeight(QWidget *owner, bool handTareEnabled, TCustomScale *scale)
    : TFormAncestorForAttribute(owner), m_scale(scale)
{
    setObjectName(QStringLiteral("TFormAttributeWeight"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    lblCaption = new QLabel(Lang::text("Typ", "Type", "Art", "Tipo"), this);
    cmbElemType = new QComboBox(this);
    cmbElemType->setObjectName(QStringLiteral("cmbElemType"));
    cmbElemType->setEditable(false);
    actRefresh = new QAction(QStringLiteral("Ctrl+R"), this);
    actRefresh->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    actRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actRefresh);
    btnRefeshData = new QToolButton(this);
    btnRefeshData->setDefaultAction(actRefresh);
    lblTare = new QLabel(Lang::text("Tara", "Tare", "Tara", "Tara"), this);
    seTare = new QDoubleSpinBox(this);
    seTare->setObjectName(QStringLiteral("seTare"));
    seTare->setRange(0, 99999.0);
    seTare->setButtonSymbols(QAbstractSpinBox::NoButtons);
    seTare->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The number of decimals follows the scale's accuracy, clamped to 0..4. For example, an
    // accuracy of 6 gives 4 decimals and a negative accuracy gives 0.
    seTare->setDecimals(qBound(0, scale->Accuracy(), 4));
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(cmbElemType, 1, 0);
    grid->addWidget(btnRefeshData, 1, 1);
    grid->addWidget(lblTare, 0, 2);
    grid->addWidget(seTare, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 1);

    // Only the scale's active links and the one of the weighing's current type.
    TCustomWeighting *weighting = scale->WeightingItem();
    TManagerWeightingTypes::GetInstance()->GetWeightingsForScale(scale->Id(), weighting->IdWeightingType(), m_links);
    m_filling = true;
    // The blank entry carries 0, which means no type.
    cmbElemType->addItem(QString(), 0);
    for (const TWeightingForScale *link : m_links)
        cmbElemType->addItem(link->Name(), link->IdWeightingType());
    const int current = cmbElemType->findData(weighting->IdWeightingType());
    // findData gives -1 when the weighing's type is not among the links, and the blank entry is
    // then selected. A new weighing with type 0 matches the blank entry.
    cmbElemType->setCurrentIndex(current < 0 ? 0 : current);
    m_filling = false;
    // The signal is connected only after the initial selection, so that selection neither writes
    // back to the weighing nor calls the handler.
    connect(cmbElemType, &QComboBox::currentIndexChanged, this, &TFormAttributeWeight::comboChanged);
    connect(actRefresh, &QAction::triggered, this, [this] {
        if (m_onRefresh)
            m_onRefresh();
    });
    cmbElemType->setStyleSheet(QStringLiteral("QComboBox:focus { background: #FFFFA8; }"));
    seTare->setStyleSheet(QStringLiteral("QDoubleSpinBox:focus { background: #FFFFA8; }"));
    scale->SetIsModified(false);
    // A saved weighing that already has a type keeps it: the combo is locked.
    if (weighting->Id() > 0 && weighting->IdWeightingType() > 0)
        cmbElemType->setEnabled(false);

    // Component size 2 gives 12 pt and size 3 gives 16 pt. Any other size keeps the default fonts.
    const int size = scale->IdComponentSize() == 2 ? 12 : scale->IdComponentSize() == 3 ? 16 : 0;
    if (size > 0) {
        for (QWidget *w : {static_cast<QWidget *>(lblCaption), static_cast<QWidget *>(cmbElemType),
                           static_cast<QWidget *>(lblTare), static_cast<QWidget *>(seTare)}) {
            QFont f = w->font();
            f.setPointSize(size);
            w->setFont(f);
        }
    }
    lblTare->setVisible(handTareEnabled);
    seTare->setVisible(handTareEnabled);
    seTare->setEnabled(handTareEnabled);
    // Without hand tare, the refresh button moves into column 2, where the hidden tare edit would
    // sit.
    if (!handTareEnabled) {
        grid->removeWidget(cmbElemType);
        grid->addWidget(cmbElemType, 1, 0);
        grid->addWidget(btnRefeshData, 1, 2);
    }
    cmbElemType->installEventFilter(this);
    seTare->installEventFilter(this);
}

TFormAttributeWeight::~TFormAttributeWeight()
{
    // The combo's connections to this form are dropped before the child widgets are destroyed, so
    // no index change reaches comboChanged during teardown.
    disconnect(cmbElemType, nullptr, this, nullptr);
}

void TFormAttributeWeight::comboChanged(int index)
{
    if (m_filling)
        return;
    // The blank entry sets type 0 on the weighing.
    m_scale->WeightingItem()->SetIdWeightingType(cmbElemType->itemData(index).toInt());
    if (m_onTypeChanged)
        m_onTypeChanged();
}

bool TFormAttributeWeight::SelectWeighingType(int idWeightingType)
{
    const int index = cmbElemType->findData(idWeightingType);
    if (index < 0)
        return false;
    // When the index differs from the current one, the resulting signal runs comboChanged, which
    // updates the weighing and calls the handler.
    cmbElemType->setCurrentIndex(index);
    return true;
}

bool TFormAttributeWeight::IsSeriesType() const
{
    // The current type is looked up among the offered links. A type that is not offered, such as
    // 0, counts as not a series.
    const int type = m_scale->WeightingItem()->IdWeightingType();
    for (const TWeightingForScale *link : m_links)
        if (link->IdWeightingType() == type)
            return link->IsSeries();
    return false;
}

bool TFormAttributeWeight::FocusTare()
{
    if (!seTare->isEnabled() || seTare->isHidden())
        return false;
    seTare->setFocus();
    seTare->selectAll();
    return true;
}

double TFormAttributeWeight::TypedTare() const
{
    if (!seTare->isEnabled() || seTare->isHidden())
        return 0;
    return seTare->value();
}

bool TFormAttributeWeight::FocusEditor()
{
    // A first call focuses the combo and returns false. A call while the combo has focus moves on
    // to a usable tare edit and returns true.
    if (seTare->isEnabled() && !seTare->isHidden() && cmbElemType->hasFocus()) {
        FocusTare();
        return true;
    }
    cmbElemType->setFocus();
    return false;
}

void TFormAttributeWeight::ResetForNewRecord(bool clear)
{
    // The tare is cleared only when asked to and only while the edit is usable.
    if (clear && seTare->isEnabled() && !seTare->isHidden())
        seTare->setValue(0);
}

void TFormAttributeWeight::showEvent(QShowEvent *event)
{
    TFormAncestorForAttribute::showEvent(event);
    // This runs at show time, when the combo's size hint is settled, so the button is 2 px taller
    // than the combo.
    btnRefeshData->setFixedHeight(cmbElemType->sizeHint().height() + 2);
}

bool TFormAttributeWeight::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == cmbElemType || watched == seTare) && event->type() == QEvent::KeyPress) {
        // Enter moves on through the host; Enter and Escape never reach the controls.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            int k = key->key();
            // Escape is swallowed without being passed on. Return and Enter go to the host
            // together with their modifiers.
            if (OnAttrKeyDown && k != Qt::Key_Escape)
                OnAttrKeyDown(this, k, key->modifiers());
            return true;
        }
    }
    return TFormAncestorForAttribute::eventFilter(watched, event);
}
