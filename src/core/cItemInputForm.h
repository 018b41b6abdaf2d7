#pragma once

#include "core/uControlBind.h"

#include <QVariant>

// One field of the input dialog: its value, whether it is shown and its caption.
class TItemPropertyForm : public TBaseControlBind
{
    Q_OBJECT
    Q_PROPERTY(QVariant ItemValue READ ItemValue WRITE SetItemValue)
    Q_PROPERTY(bool ItemVisible READ ItemVisible WRITE SetItemVisible)
    Q_PROPERTY(QString ItemCaption READ ItemCaption WRITE SetItemCaption)
public:
    explicit TItemPropertyForm(QObject *parent = nullptr);

    QVariant ItemValue() const { return m_value; }
    bool ItemVisible() const { return m_visible; }
    QString ItemCaption() const { return m_caption; }
    void SetItemValue(const QVariant &value) { m_value = value; }
    void SetItemVisible(bool value) { m_visible = value; }
    void SetItemCaption(const QString &value) { m_caption = value; }

    // The text field shows "*" for every character.
    bool IsPassword = false;

    bool GetValueAsBoolean() const;
    QString GetValueAsString() const;

private:
    QVariant m_value;
    bool m_visible = false;
    QString m_caption;
};

// What the input dialog asks: a caption, one text and up to two yes/no choices.
class TItemInputForm : public TBaseControlBind
{
    Q_OBJECT
    Q_PROPERTY(QString FormCaption READ FormCaption WRITE SetFormCaption)
public:
    explicit TItemInputForm(QObject *parent = nullptr);

    QString FormCaption() const { return m_caption; }
    void SetFormCaption(const QString &value) { m_caption = value; }

    TItemPropertyForm *TextProperty() const { return m_text; }
    TItemPropertyForm *BoolProperty1() const { return m_bool1; }
    TItemPropertyForm *BoolProperty2() const { return m_bool2; }

private:
    QString m_caption;
    TItemPropertyForm *m_text;
    TItemPropertyForm *m_bool1;
    TItemPropertyForm *m_bool2;
};
