/*
 * Builds the page for one licence record: a group box titled with the licence name, five
 * length-limited line edits bound to the record's properties, and Delete and Set active actions
 * shown as tool buttons. Deleting and activating go through the licence manager, and only a
 * successful result calls the OnLicenceChanged callback the owner set. A mouse release on the
 * group box is turned into the clicked signal, so the owner can tell which page was chosen. The
 * destructor unbinds the same five edits.
 */
#include "masterdata/frmOneLicenceSettings.h"

#include "core/frmAppMessages.h"
#include "masterdata/cItemLicence.h"
#include "masterdata/cManagerLicence.h"
#include "platform/language.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFormOneLicenceSettings::TFormOneLicenceSettings(QWidget *owner, TLicence *licence)
    : QWidget(owner), m_licence(licence)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_group = new QGroupBox(licence->LicenceName(), this);
    m_group->setObjectName(QStringLiteral("gbLicence"));
    // The page watches its own group box, so a mouse release that the box receives becomes the
    // clicked signal.
    m_group->installEventFilter(this);
    layout->addWidget(m_group);
    auto *form = new QFormLayout(m_group);
    // Each edit is created in the group box, limited to maxLength characters (255 for name,
    // address and town, 100 for phone and fax) and added as one form row.
    auto edit = [this, form](const char *name, const QString &label, int maxLength) {
        auto *e = new QLineEdit(m_group);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        form->addRow(label, e);
        return e;
    };
    m_name = edit("edtName", Lang::text("Nazwa", "Name", "Name", "Nombre"), 255);
    m_address = edit("edtAddress", Lang::text("Adres", "Address", "Adresse", "Dirección"), 255);
    m_phone = edit("edtPhone", Lang::text("Tel.", "Phone", "Tel.", "Tel."), 100);
    m_location = edit("edtLocation", Lang::text("Miejscowość", "Town", "Ort", "Localidad"), 255);
    m_fax = edit("edtFax", Lang::text("Fax", "Fax", "Fax", "Fax"), 100);

    m_actDel = new QAction(Lang::text("Usuń", "Delete", "Löschen", "Eliminar"), this);
    m_actDel->setObjectName(QStringLiteral("actLicenceDel"));
    m_actDel->setToolTip(Lang::text("Usuń licencję", "Delete licence", "Lizenz löschen", "Eliminar licencia"));
    m_actSetActive = new QAction(Lang::text("Ustaw aktywną", "Set active", "Aktiv setzen", "Activar"), this);
    m_actSetActive->setObjectName(QStringLiteral("actLicenceSetActive"));
    m_actSetActive->setToolTip(Lang::text("Ustaw licencję jako aktywną", "Make this licence the active one",
                                          "Lizenz als aktiv setzen", "Establecer la licencia como activa"));
    auto *buttons = new QHBoxLayout;
    // Each action gets a text-only tool button, so triggering either button runs that action's
    // slot.
    for (QAction *action : {m_actDel, m_actSetActive}) {
        auto *button = new QToolButton(m_group);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    form->addRow(buttons);
    connect(m_actDel, &QAction::triggered, this, &TFormOneLicenceSettings::deleteLicence);
    connect(m_actSetActive, &QAction::triggered, this, &TFormOneLicenceSettings::setActive);

    m_licence->Bind(m_name, QStringLiteral("Name"));
    m_licence->Bind(m_address, QStringLiteral("Address"));
    m_licence->Bind(m_phone, QStringLiteral("Phone"));
    m_licence->Bind(m_location, QStringLiteral("Location"));
    m_licence->Bind(m_fax, QStringLiteral("Fax"));
}

TFormOneLicenceSettings::~TFormOneLicenceSettings()
{
    // Undoes the five Bind calls from the constructor.
    for (QLineEdit *e : {m_name, m_address, m_phone, m_location, m_fax})
        m_licence->Unbind(e);
}

bool TFormOneLicenceSettings::eventFilter(QObject *watched, QEvent *event)
{
    // The click is reported but not consumed: the base filter's result is returned, so the group
    // box still handles the event.
    if (watched == m_group && event->type() == QEvent::MouseButtonRelease)
        emit clicked(this);
    return QWidget::eventFilter(watched, event);
}

void TFormOneLicenceSettings::deleteLicence()
{
    TResultRec result;
    // A failed delete with an empty message stays silent; a successful one calls the callback only
    // when the owner has set it.
    TManagerLicence::GetInstance()->DeleteLicence(*m_licence, result);
    if (result.Success) {
        if (OnLicenceChanged)
            OnLicenceChanged(this, m_licence);
    } else if (!result.Msg.isEmpty()) {
        ShowError(result.Msg);
    }
}

void TFormOneLicenceSettings::setActive()
{
    // The callback runs only when the manager reports that the record became the active one.
    if (TManagerLicence::GetInstance()->SetActiveLicence(*m_licence) && OnLicenceChanged)
        OnLicenceChanged(this, m_licence);
}
