/*
 * Builds a modal dialog from a TItemInputForm. It shows a caption, a text edit bound to the text
 * property, and two check boxes bound to the two bool properties when those are visible. OK
 * accepts only when the text is not blank. The destructor unbinds what the constructor bound, so
 * the bool properties' visibility must stay the same while the dialog lives.
 */
#include "core/frmInputText.h"

#include "core/cItemInputForm.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "platform/language.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormInputText::TFormInputText(QWidget *owner, TItemInputForm *input)
    : QDialog(owner), m_input(input)
{
    setWindowTitle(input->FormCaption());
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(input->TextProperty()->ItemCaption(), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtText"));
    m_edit->setMaxLength(100);
    // A password property hides the typed characters.
    if (input->TextProperty()->IsPassword)
        m_edit->setEchoMode(QLineEdit::Password);
    m_label->setBuddy(m_edit);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    m_check1 = new QCheckBox(input->BoolProperty1()->ItemCaption(), this);
    m_check1->setObjectName(QStringLiteral("chbBool1"));
    m_check2 = new QCheckBox(input->BoolProperty2()->ItemCaption(), this);
    m_check2->setObjectName(QStringLiteral("chbBool2"));
    // Both check boxes are always created, so their getters never return null. Hidden ones are
    // never bound.
    m_check1->setVisible(input->BoolProperty1()->ItemVisible());
    m_check2->setVisible(input->BoolProperty2()->ItemVisible());
    layout->addWidget(m_check1);
    layout->addWidget(m_check2);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(Lang::text("Ok", "Ok", "Ok", "Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(m_ok, &QPushButton::clicked, this, &TFormInputText::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    input->TextProperty()->Bind(m_edit, QStringLiteral("ItemValue"));
    if (input->BoolProperty1()->ItemVisible())
        input->BoolProperty1()->Bind(m_check1, QStringLiteral("ItemValue"));
    if (input->BoolProperty2()->ItemVisible())
        input->BoolProperty2()->Bind(m_check2, QStringLiteral("ItemValue"));
}

TFormInputText::~TFormInputText()
{
    m_input->TextProperty()->Unbind(m_edit);
    if (m_input->BoolProperty1()->ItemVisible())
        m_input->BoolProperty1()->Unbind(m_check1);
    if (m_input->BoolProperty2()->ItemVisible())
        m_input->BoolProperty2()->Unbind(m_check2);
}

void TFormInputText::okClicked()
{
    // Taking the focus hands the text being typed to the bound field.
    m_ok->setFocus();
    // Whitespace alone counts as empty: "  " trims to "" and shows the warning. Focus then returns
    // to the edit and the dialog stays open.
    if (m_input->TextProperty()->GetValueAsString().trimmed().isEmpty()) {
        ShowWarning(strtxtFormInputText001);
        m_edit->setFocus();
        return;
    }
    accept();
}
