/*
 * Provides the base for the small forms that each edit one attribute. The base widget never takes
 * focus itself; a click on it hands the focus to the nearest scroll area above it. It also passes
 * the editor control's key-downs to OnAttrKeyDown. TFormAttributeValue lays out the attribute's
 * name label, and SetupControl then adds the control, sizes its font, filters its events and binds
 * it to the item's property. The event filter colours the focused control and forwards keys, and
 * ResetBound prepares the bound item for the next record.
 */
#include "masterdata/uAncestorForFormAttribute.h"

#include "core/uHelpFunctions.h"
#include "masterdata/cItemAttributeType.h"
#include "platform/language.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

TFormAncestorForAttribute::TFormAncestorForAttribute(QWidget *owner) : QWidget(owner)
{
    // With no focus of its own, the focus goes either to the editor control or to the enclosing
    // scroll area.
    setFocusPolicy(Qt::NoFocus);
}

TFormAncestorForAttribute::~TFormAncestorForAttribute() = default;

void TFormAncestorForAttribute::FocusParentScrollBox()
{
    // Walks up the parents and focuses the first scroll area found; with none, nothing happens.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            THelpFunctions::SafeSetFocus(area);
            return;
        }
    }
}

void TFormAncestorForAttribute::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    FocusParentScrollBox();
}

bool TFormAncestorForAttribute::ForwardEditorKey(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape would otherwise be taken by a dialog's shortcut before the key-down.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        // Other shortcut overrides pass on unchanged.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    // The host gets key by reference. For example, a host that moves the focus sets key to 0, and
    // the return below then swallows the event.
    if (OnAttrKeyDown)
        OnAttrKeyDown(this, key, keyEvent->modifiers());
    // Enter and Escape make no character and never reach the window's default or
    // cancel button; a key the host handled goes no further.
    return key == 0 || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

QColor TFormAttributeValue::FocusedColor()
{
    return QColor(0xFF, 0xFF, 0xA8);
}

int TFormAttributeValue::FontSizeFor(int sizeType)
{
    switch (sizeType) {
    case 2:
        return 12;
    case 3:
        return 16;
    default:
        return 0;
    }
}

TFormAttributeValue::TFormAttributeValue(QWidget *owner, int sizeType, TAttributeType *value)
    : TFormAncestorForAttribute(owner), m_item(value), m_sizeType(sizeType)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 2, 6, 3);
    m_layout->setSpacing(1);
    lblAttrName = new QLabel(Lang::text("Nazwa", "Name", "Name", "Nombre"), this);
    lblAttrName->setObjectName(QStringLiteral("lblAttrName"));
    // With no item, or an empty name, the default "Name" caption stays.
    if (m_item && !m_item->Name().isEmpty())
        lblAttrName->setText(m_item->Name());
    m_layout->addWidget(lblAttrName);
}

TFormAttributeValue::~TFormAttributeValue()
{
    // The item is unbound only when both item and control exist.
    if (m_item && m_control)
        m_item->Unbind(m_control);
}

void TFormAttributeValue::SetupControl(QWidget *control, const QString &property, bool forwardKeys, bool withLabel)
{
    m_control = control;
    m_property = property;
    m_forwardKeys = forwardKeys;
    // Size type 3 gives 16 pt to both the control and the label. 0 leaves their fonts unchanged.
    if (const int size = FontSizeFor(m_sizeType)) {
        QFont font = control->font();
        font.setPointSize(size);
        control->setFont(font);
        lblAttrName->setFont(font);
    }
    lblAttrName->setVisible(withLabel);
    // When SetControlRow was called first, its row widget goes into the layout in place of the
    // bare control.
    m_layout->addWidget(m_row ? m_row : control);
    control->installEventFilter(this);
    if (m_item) {
        m_item->Bind(control, property);
        // IsModified is cleared after binding, so a new form starts out unmodified.
        m_item->SetIsModified(false);
    }
    adjustSize();
    // The height is fixed to the size hint, so forms stacked in the scroll area keep their natural
    // height.
    setFixedHeight(sizeHint().height());
}

bool TFormAttributeValue::FocusEditor()
{
    THelpFunctions::SafeSetFocus(m_control);
    // Returns false because no inner step keeps the focus.
    return false;
}

QVariant TFormAttributeValue::BoundValue() const
{
    // The property is read by name from the item; with no item, the result is an invalid QVariant.
    return m_item ? m_item->property(m_property.toLatin1().constData()) : QVariant();
}

bool TFormAttributeValue::IsNullOrZero(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty() || value.toString().trimmed() == QLatin1String("0");
    default:
        return value.toDouble() == 0.0;
    }
}

bool TFormAttributeValue::IsNullOrEmpty(const QVariant &value)
{
    // Unlike IsNullOrZero, a value such as 0 converts to "0" and is not empty.
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

void TFormAttributeValue::ResetBound(bool clear, const QVariant &resetValue, bool keepModified)
{
    if (!m_item)
        return;
    // Whatever the value holds is saved as a new row next time.
    m_item->SetID(0);
    if (clear) {
        m_item->setProperty(m_property.toLatin1().constData(), resetValue);
        if (m_control) {
            // The control shows the reset value without writing it back in its own form.
            const QSignalBlocker blocker(m_control);
            m_item->SetControlValue(m_property, resetValue);
        }
        m_item->SetIsModified(false);
    } else {
        // Without clear, the value stays and only the modified flag is set to keepModified.
        m_item->SetIsModified(keepModified);
    }
}

bool TFormAttributeValue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            QPalette p = m_control->palette();
            p.setColor(QPalette::Base, FocusedColor());
            m_control->setPalette(p);
            break;
        }
        case QEvent::FocusOut:
            // FocusOut sets a default palette, which also drops any other palette given to the
            // control elsewhere.
            m_control->setPalette(QPalette());
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            // Keys are forwarded only when SetupControl was asked to forward them.
            if (m_forwardKeys && ForwardEditorKey(event))
                return true;
            break;
        default:
            break;
        }
    }
    // Events that are not swallowed go on to the base filter.
    return TFormAncestorForAttribute::eventFilter(watched, event);
}
