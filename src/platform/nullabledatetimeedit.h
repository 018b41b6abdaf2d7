#pragma once

#include <QDateTimeEdit>

// A date, time or date-time edit that can be empty. An empty edit shows no text and
// reads as a null QDateTime; Delete or Backspace on a fully selected text empties it.
class NullableDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    enum class Kind { Date, Time, DateTime };

    explicit NullableDateTimeEdit(Kind kind = Kind::Date, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isEmpty() const;
    // Null when empty.
    QDateTime value() const;
    // A null or invalid value empties the edit.
    void setValue(const QDateTime &value);
    void setEmpty();

signals:
    // Emitted for every change, including becoming empty.
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Kind m_kind;
};
