#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

// Two-way binding between edit controls and this object's properties, by property
// name through the meta-object system. A control shows the property's value when it
// is bound; a user's edit writes through the property's setter and emits
// OnChangeProperty with the property's name.
//
// Control kinds:
//   QLineEdit                     text
//   QSpinBox, QDoubleSpinBox      value
//   NullableDateTimeEdit          date/time; empty reads as a null QDateTime, null writes empty
//   QComboBox                     the item's Qt::UserRole data is the id of the item's object;
//                                 an item without it has no object
//   QCheckBox, QRadioButton       checked state
//   QPlainTextEdit                plain text
//   QTextEdit                     formatted text as RTF; a Null value clears it, plain
//                                 text is shown as it is
// Any other widget is ignored.
class TBaseControlBind : public QObject
{
    Q_OBJECT
public:
    explicit TBaseControlBind(QObject *parent = nullptr);
    ~TBaseControlBind() override;

    void Bind(QWidget *control, const QString &propertyName);
    void Unbind(QWidget *control);
    // Writes a value into the first control bound to the property; errors are ignored.
    void SetControlValue(const QString &propertyName, const QVariant &value);

    int BindingCount() const { return m_bindings.size(); }

signals:
    void OnChangeProperty(const QString &pProperty);

private:
    struct Binding
    {
        QString property;
        QPointer<QWidget> control;
        QMetaObject::Connection connection;
    };

    void ControlChanged(QWidget *control);
    static QMetaObject::Connection connectChange(QWidget *control, const std::function<void()> &slot,
                                                 QObject *context);
    static void writeControl(QWidget *control, const QVariant &value);
    static QVariant readControl(QWidget *control);

    QList<Binding> m_bindings;
};
