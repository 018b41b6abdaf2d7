/*
 * Keeps edit widgets and this object's properties in step by property name. Bind records a
 * binding, hooks the widget's change signal and shows the property's current value. A user edit
 * reaches ControlChanged, which reads the widget and writes the property through the meta-object
 * system, while SetControlValue pushes a value the other way. connectChange, readControl and
 * writeControl test the widget kind with qobject_cast in the same order, and the first match
 * decides the signal, the read and the write, so the three chains must stay in step.
 */
#include "core/uControlBind.h"

#include "platform/exceptionsink.h"
#include "platform/nullabledatetimeedit.h"
#include "platform/rtfcodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>

namespace {
// Looks the property up by name on the object's meta-object, and an unknown name gives an invalid
// QVariant. For an enumeration property the stored integer becomes its key name, so a control
// shows the name rather than the number.
QVariant propertyValue(const QObject *object, const QString &name)
{
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        return QVariant();
    const QMetaProperty property = mo->property(index);
    const QVariant value = property.read(object);
    // Enumerations are shown by their names.
    if (property.isEnumType())
        return QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    return value;
}

// Turns a stored value into what NullableDateTimeEdit takes, where a null QDateTime means empty. A
// QDate starts at midnight and a QTime is placed on a fixed date. A number that is exactly zero
// (int 0 or double 0.0, but not the string "0" and not a QDateTime) reads as empty, and anything
// else goes through QVariant's own conversion.
QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.metaType().id() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    if (value.canConvert<double>() && value.metaType().id() != QMetaType::QString
        && value.metaType().id() != QMetaType::QDateTime && value.toDouble() == 0.0)
        return QDateTime();
    return value.toDateTime();
}

// "True" and "FALSE" match in any case, and anything else is checked only when its numeric value
// is above zero. So "1" or 2.5 check the box, while "0", -1 and "abc" (which converts to 0) leave
// it clear.
bool checkedFromValue(const QVariant &value)
{
    const QString text = value.toString().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return value.toDouble() > 0;
}
} // namespace

TBaseControlBind::TBaseControlBind(QObject *parent) : QObject(parent)
{
}

TBaseControlBind::~TBaseControlBind()
{
    for (const Binding &b : std::as_const(m_bindings))
        QObject::disconnect(b.connection);
}

// Does nothing for a null control or a name that is not a property of this object. A control bound
// a second time gets a new binding but no second connection, so one edit calls ControlChanged
// once, and ControlChanged acts on that control's first binding in the list.
void TBaseControlBind::Bind(QWidget *control, const QString &propertyName)
{
    if (!control || metaObject()->indexOfProperty(propertyName.toLatin1().constData()) < 0)
        return;
    bool alreadyConnected = false;
    for (const Binding &b : std::as_const(m_bindings))
        alreadyConnected = alreadyConnected || b.control == control;
    Binding binding{propertyName, control, {}};
    if (!alreadyConnected) {
        // The slot checks the QPointer so a widget that is already gone is never handed to
        // ControlChanged. Passing the binder as context ends the connection when the binder is
        // destroyed.
        QPointer<QWidget> guard(control);
        binding.connection = connectChange(control, [this, guard] {
            if (guard)
                ControlChanged(guard);
        }, this);
    }
    m_bindings.append(binding);
    writeControl(control, propertyValue(this, propertyName));
}

// Only the control's first binding is removed and its connection dropped; any further binding of
// the same control stays.
void TBaseControlBind::Unbind(QWidget *control)
{
    if (!control)
        return;
    for (int i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings[i].control == control) {
            QObject::disconnect(m_bindings[i].connection);
            m_bindings.removeAt(i);
            return;
        }
    }
}

// Only the first binding found for the property is written, even when several controls share it.
// If that binding's widget is gone (the QPointer is null), the search stops without writing
// anything.
void TBaseControlBind::SetControlValue(const QString &propertyName, const QVariant &value)
{
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.property == propertyName) {
            if (b.control) {
                try {
                    writeControl(b.control, value);
                } catch (...) {
                    // The control keeps what it showed.
                }
            }
            return;
        }
    }
}

// Acts on the first binding of the changed control only. A widget kind that readControl does not
// know yields an invalid value, and then nothing is written and no signal is sent.
void TBaseControlBind::ControlChanged(QWidget *control)
{
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.control != control)
            continue;
        const QVariant value = readControl(control);
        if (value.isValid()) {
            // setProperty returns false when the variant cannot be converted to the property's
            // type, and the property then keeps its old value.
            if (!setProperty(b.property.toLatin1().constData(), value)) {
                // A value the property cannot take (text in a number field) is an
                // error for the application's handler, not for the user.
                ExceptionSink::report(QStringLiteral("'%1' is not a valid value for %2")
                                          .arg(value.toString(), b.property),
                                      QStringLiteral("EConvertError"));
                return;
            }
            emit OnChangeProperty(b.property);
        }
        return;
    }
}

// An unsupported widget gets a default, unconnected Connection, which the later disconnect calls
// ignore.
QMetaObject::Connection TBaseControlBind::connectChange(QWidget *control, const std::function<void()> &slot,
                                                        QObject *context)
{
    if (auto *w = qobject_cast<NullableDateTimeEdit *>(control))
        return QObject::connect(w, &NullableDateTimeEdit::valueChanged, context, slot);
    if (auto *w = qobject_cast<QLineEdit *>(control))
        return QObject::connect(w, &QLineEdit::textChanged, context, slot);
    if (auto *w = qobject_cast<QDoubleSpinBox *>(control))
        return QObject::connect(w, &QDoubleSpinBox::valueChanged, context, slot);
    if (auto *w = qobject_cast<QSpinBox *>(control))
        return QObject::connect(w, &QSpinBox::valueChanged, context, slot);
    if (auto *w = qobject_cast<QComboBox *>(control))
        return QObject::connect(w, &QComboBox::currentIndexChanged, context, slot);
    if (auto *w = qobject_cast<QCheckBox *>(control))
        return QObject::connect(w, &QCheckBox::toggled, context, slot);
    if (auto *w = qobject_cast<QRadioButton *>(control))
        return QObject::connect(w, &QRadioButton::toggled, context, slot);
    if (auto *w = qobject_cast<QPlainTextEdit *>(control))
        return QObject::connect(w, &QPlainTextEdit::textChanged, context, slot);
    if (auto *w = qobject_cast<QTextEdit *>(control))
        return QObject::connect(w, &QTextEdit::textChanged, context, slot);
    return {};
}

QVariant TBaseControlBind::readControl(QWidget *control)
{
    if (auto *w = qobject_cast<NullableDateTimeEdit *>(control))
        return w->value();
    if (auto *w = qobject_cast<QLineEdit *>(control))
        return w->text();
    if (auto *w = qobject_cast<QDoubleSpinBox *>(control))
        return w->value();
    if (auto *w = qobject_cast<QSpinBox *>(control))
        return w->value();
    // No current item (index -1) and an item without Qt::UserRole data both read as 0; otherwise
    // the data is returned as an int.
    if (auto *w = qobject_cast<QComboBox *>(control)) {
        const QVariant data = w->currentIndex() >= 0 ? w->currentData(Qt::UserRole) : QVariant();
        return data.isValid() ? data.toInt() : 0;
    }
    if (auto *w = qobject_cast<QCheckBox *>(control))
        return w->isChecked();
    if (auto *w = qobject_cast<QRadioButton *>(control))
        return w->isChecked();
    if (auto *w = qobject_cast<QPlainTextEdit *>(control))
        return w->toPlainText();
    if (auto *w = qobject_cast<QTextEdit *>(control))
        return RtfCodec::write(w->document());
    return QVariant();
}

void TBaseControlBind::writeControl(QWidget *control, const QVariant &value)
{
    if (auto *w = qobject_cast<NullableDateTimeEdit *>(control)) {
        w->setValue(toDateTime(value));
    } else if (auto *w = qobject_cast<QLineEdit *>(control)) {
        w->setText(value.toString());
    } else if (auto *w = qobject_cast<QDoubleSpinBox *>(control)) {
        w->setValue(value.toDouble());
    } else if (auto *w = qobject_cast<QSpinBox *>(control)) {
        w->setValue(value.toInt());
    } else if (auto *w = qobject_cast<QComboBox *>(control)) {
        // Selects the first item whose data equals id. Id 0 also matches an item without data, so
        // 0 picks whichever comes first: such an item or one holding 0. With no match the
        // selection stays as it was.
        const int id = value.toInt();
        for (int i = 0; i < w->count(); ++i) {
            const QVariant data = w->itemData(i, Qt::UserRole);
            if ((id == 0 && !data.isValid()) || (data.isValid() && data.toInt() == id)) {
                w->setCurrentIndex(i);
                return;
            }
        }
    } else if (auto *w = qobject_cast<QCheckBox *>(control)) {
        w->setChecked(checkedFromValue(value));
    } else if (auto *w = qobject_cast<QRadioButton *>(control)) {
        w->setChecked(value.toBool());
    } else if (auto *w = qobject_cast<QPlainTextEdit *>(control)) {
        if (!w->isReadOnly())
            w->setPlainText(value.toString());
    } else if (auto *w = qobject_cast<QTextEdit *>(control)) {
        // Loading is not an edit: the text read back would differ from the stored
        // RTF in form only and mark the item modified.
        const QSignalBlocker blocker(w);
        if (value.isNull() || !value.isValid())
            w->clear();
        else
            RtfCodec::read(value.toString(), w->document());
    }
}
