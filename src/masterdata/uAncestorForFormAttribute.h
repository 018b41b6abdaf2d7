#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class TAttributeType;

// Base of the small borderless forms that edit one attribute each; a host window stacks
// them in a scroll area and uses two operations: focus the editor, and reset it for the
// next record.
class TFormAncestorForAttribute : public QWidget
{
    Q_OBJECT
public:
    // owner: the host's scroll area (or its content widget), which becomes the parent.
    explicit TFormAncestorForAttribute(QWidget *owner);
    ~TFormAncestorForAttribute() override;

    // Key-down of the editor's control, forwarded to the host. The host sets key to 0
    // when it handled the key (it moved the focus), so the control does not act on it.
    std::function<void(TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift)> OnAttrKeyDown;

    // Focuses the main control; true when the form kept the focus on an inner step of its own.
    virtual bool FocusEditor() = 0;
    // Prepares the bound value for the next record.
    virtual void ResetForNewRecord(bool clear) = 0;

    // Gives the focus to the scroll area the form sits in, if any.
    void FocusParentScrollBox();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Key-down of a control goes to OnAttrKeyDown; Enter, Escape and keys the host
    // handled are swallowed. True when the event must go no further.
    bool ForwardEditorKey(QEvent *event);
};

// What every value editor shares: the bound value (not owned), the attribute's name in
// a label, the size type, the focused colour, Enter and Escape kept from the window,
// and unbinding when the form goes.
class TFormAttributeValue : public TFormAncestorForAttribute
{
    Q_OBJECT
public:
    // The background of the focused control (light yellow).
    static QColor FocusedColor();
    // Font size of the control for a size type: 12 for 2, 16 for 3, 0 (the form's) else.
    static int FontSizeFor(int sizeType);

    ~TFormAttributeValue() override;

    TAttributeType *Item() const { return m_item; }
    int SizeType() const { return m_sizeType; }
    QWidget *Control() const { return m_control; }
    QLabel *lblAttrName = nullptr;

    bool FocusEditor() override;

protected:
    TFormAttributeValue(QWidget *owner, int sizeType, TAttributeType *value);

    // Places the control under the label, binds it to the property of the value and
    // clears the value's IsModified. forwardKeys: key-down goes to OnAttrKeyDown and
    // Enter and Escape are swallowed (not for the formatted-text editor).
    void SetupControl(QWidget *control, const QString &property, bool forwardKeys = true, bool withLabel = true);
    // Adds widgets beside the control (the combo's buttons) before SetupControl.
    void SetControlRow(QWidget *row) { m_row = row; }

    // The common reset: id 0; with clear the property takes resetValue (shown, not
    // modified); without it IsModified := keepModified.
    void ResetBound(bool clear, const QVariant &resetValue, bool keepModified);
    QVariant BoundValue() const;
    const QString &BoundProperty() const { return m_property; }
    static bool IsNullOrZero(const QVariant &value);
    static bool IsNullOrEmpty(const QVariant &value);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAttributeType *m_item;
    int m_sizeType;
    QWidget *m_control = nullptr;
    QWidget *m_row = nullptr;
    QString m_property;
    bool m_forwardKeys = true;
    QVBoxLayout *m_layout = nullptr;
};
