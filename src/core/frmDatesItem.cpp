/*
 * Builds a fixed-size modal dialog over a TItemDates that the caller keeps. The dialog holds one
 * or two nullable date edits, bound to the item's ItemDate1 and ItemDate2 properties, plus OK and
 * Cancel buttons. After OK the item holds the chosen values. WithTime decides what is built, what
 * is bound and, in the destructor, what is unbound.
 */
#include "core/frmDatesItem.h"

#include "core/cItemDates.h"
#include "platform/language.h"
#include "platform/nullabledatetimeedit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormDatesItem::TFormDatesItem(QWidget *owner, TItemDates *item) : QDialog(owner), m_item(item)
{
    setWindowTitle(Lang::text("Data raportu", "Report date", "Berichtsdatum", "Fecha del informe"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(Lang::text(" Zakres dat ", " Date range ", " Datumsbereich ", " Rango de fechas "), this);
    auto *groupLayout = new QHBoxLayout(group);
    // With WithTime set, the first edit takes a time as well as a date, so the two edits form a
    // period with times. Without it, the dialog asks for a date only.
    const auto kind1 = item->WithTime ? NullableDateTimeEdit::Kind::DateTime : NullableDateTimeEdit::Kind::Date;
    m_deDate1 = new NullableDateTimeEdit(kind1, group);
    m_deDate1->setObjectName(QStringLiteral("deDate1"));
    // The second edit is always created, so deDate2() never returns null. It is shown, and bound
    // to ItemDate2, only when WithTime is set.
    m_deDate2 = new NullableDateTimeEdit(NullableDateTimeEdit::Kind::DateTime, group);
    m_deDate2->setObjectName(QStringLiteral("deDate2"));
    m_deDate2->setVisible(item->WithTime);
    groupLayout->addWidget(m_deDate1);
    groupLayout->addWidget(m_deDate2);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    auto *btnOk = new QPushButton(Lang::text("Ok", "Ok", "Ok", "Aceptar"), this);
    btnOk->setObjectName(QStringLiteral("actOk"));
    btnOk->setDefault(true);
    auto *btnCancel = new QPushButton(Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("actCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // A fixed size follows the size hint, so the dialog is narrower when the second edit stays
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Taking the focus hands the edit being typed in to the bound item.
        setFocus();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_item->Bind(m_deDate1, QStringLiteral("ItemDate1"));
    if (m_item->WithTime)
        m_item->Bind(m_deDate2, QStringLiteral("ItemDate2"));
}

// WithTime must stay the same while the dialog lives, because this check decides whether the
// second edit is unbound; it has to match the check in the constructor.
TFormDatesItem::~TFormDatesItem()
{
    m_item->Unbind(m_deDate1);
    if (m_item->WithTime)
        m_item->Unbind(m_deDate2);
}
