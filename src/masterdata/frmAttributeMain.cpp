/*
 * Builds the element window's header: a name edit, an active check box and a type combo filled
 * from the element type manager. The three widgets are bound to the element's Name, IsActive and
 * IdElementType properties and are unbound in the destructor. An event filter moves focus on Enter
 * from the name field and keeps Enter and Escape from going further, except on the check box. A
 * change of type is passed on through the handler set by SetElementTypeChanged.
 */
#include "masterdata/frmAttributeMain.h"

#include "core/uHelpFunctions.h"
#include "masterdata/cItemCustomElement.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "platform/language.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

TFormAttributeMain::TFormAttributeMain(QWidget *owner, TCustomElement *element)
    : TFormAncestorForAttribute(owner), m_element(element)
{
    setObjectName(QStringLiteral("FormAttributeMain"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 3);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(1);

    auto *lblName = new QLabel(Lang::text("Nazwa", "Name", "Name", "Nombre"), this);
    edtElementName = new QLineEdit(this);
    edtElementName->setObjectName(QStringLiteral("edtElementName"));
    edtElementName->setMaxLength(255);
    chBoxElementActive = new QCheckBox(Lang::text("Aktywny", "Active", "Aktiv", "Activo"), this);
    chBoxElementActive->setObjectName(QStringLiteral("chBoxElementActive"));
    auto *lblType = new QLabel(Lang::text("Typ", "Type", "Typ", "Tipo"), this);
    cmbElemType = new QComboBox(this);
    cmbElemType->setObjectName(QStringLiteral("cmbElemType"));
    layout->addWidget(lblName, 0, 0);
    layout->addWidget(edtElementName, 1, 0);
    layout->addWidget(chBoxElementActive, 1, 1);
    layout->addWidget(lblType, 2, 0);
    layout->addWidget(cmbElemType, 3, 0);
    layout->setColumnStretch(0, 1);

    const int type = element ? element->IdElementType() : 0;
    TManagerElemAttribTypes::GetInstance()->GetActiveElementTypes(type, m_elementTypes);
    // Index 0 is an empty entry, for an element that has no type yet.
    cmbElemType->addItem(QString());
    for (const TElementType *t : m_elementTypes)
        cmbElemType->addItem(t->Name(), t->Id());

    for (QWidget *w : {static_cast<QWidget *>(edtElementName), static_cast<QWidget *>(chBoxElementActive),
                       static_cast<QWidget *>(cmbElemType)})
        w->installEventFilter(this);

    if (element) {
        element->Bind(edtElementName, QStringLiteral("Name"));
        element->Bind(chBoxElementActive, QStringLiteral("IsActive"));
        element->Bind(cmbElemType, QStringLiteral("IdElementType"));
        // The modified flag is cleared after binding, so a freshly opened element starts
        // unchanged.
        element->SetIsModified(false);
        // The type can be picked only while the element has none (an id of 0 or less).
        cmbElemType->setEnabled(element->IdElementType() <= 0);
    }
    // The connection is made after binding, so loading the element's own type does not call the
    // handler.
    connect(cmbElemType, &QComboBox::currentIndexChanged, this, [this] {
        if (m_typeChanged)
            m_typeChanged();
    });
    setFixedHeight(sizeHint().height());
}

TFormAttributeMain::~TFormAttributeMain()
{
    // Unbinding happens only when an element was given, matching the binding in the constructor.
    if (m_element) {
        m_element->Unbind(edtElementName);
        m_element->Unbind(chBoxElementActive);
        m_element->Unbind(cmbElemType);
    }
}

void TFormAttributeMain::SetElementTypeChanged(std::function<void()> handler)
{
    m_typeChanged = std::move(handler);
}

bool TFormAttributeMain::FocusEditor()
{
    THelpFunctions::SafeSetFocus(edtElementName);
    return false;
}

void TFormAttributeMain::ResetForNewRecord(bool clear)
{
    // The header keeps its values when the window moves to a new record.
    Q_UNUSED(clear);
}

void TFormAttributeMain::closeEvent(QCloseEvent *event)
{
    TFormAncestorForAttribute::closeEvent(event);
    // The form deletes itself once it is closed.
    deleteLater();
}

bool TFormAttributeMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the name field moves focus to the type when it can still be chosen, and
        // otherwise to the active box; the key is then swallowed.
        if (enter && watched == edtElementName) {
            THelpFunctions::SafeSetFocus(cmbElemType->isEnabled() ? static_cast<QWidget *>(cmbElemType)
                                                                   : static_cast<QWidget *>(chBoxElementActive));
            return true;
        }
        // Enter and Escape are swallowed on the name and type widgets, so they go no further; the
        // check box lets them through.
        if ((enter || key == Qt::Key_Escape) && watched != chBoxElementActive)
            return true;
    } else if (event->type() == QEvent::ShortcutOverride && watched != chBoxElementActive
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape is also claimed at the shortcut stage. Accepting ShortcutOverride sends it on as
        // a key press, which the branch above swallows, so no Escape shortcut fires.
        event->accept();
        return true;
    }
    return TFormAncestorForAttribute::eventFilter(watched, event);
}
