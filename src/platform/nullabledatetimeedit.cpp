/*
 * Represents emptiness with a fixed marker value, 1753-01-01 00:00. The marker is also the
 * minimum, so it is displayed as the blank special-value text. value() and setValue() translate
 * between the marker and a null QDateTime. The key handler empties the edit, or starts typing from
 * the current date.
 */
#include "platform/nullabledatetimeedit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The lowest value stands for "empty" and is shown as a blank special text.
const QDateTime &emptyMarker()
{
    static const QDateTime marker(QDate(1753, 1, 1), QTime(0, 0));
    return marker;
}
} // namespace

NullableDateTimeEdit::NullableDateTimeEdit(Kind kind, QWidget *parent)
    : QDateTimeEdit(parent), m_kind(kind)
{
    switch (kind) {
    case Kind::Date:
        setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        break;
    case Kind::Time:
        setDisplayFormat(QStringLiteral("HH:mm:ss"));
        break;
    case Kind::DateTime:
        setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    }
    setCalendarPopup(kind != Kind::Time);
    // The marker must be the minimum for the special-value text to replace its display.
    setMinimumDateTime(emptyMarker());
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(emptyMarker());
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { emit valueChanged(); });
}

bool NullableDateTimeEdit::isEmpty() const
{
    return dateTime() == emptyMarker();
}

QDateTime NullableDateTimeEdit::value() const
{
    if (isEmpty())
        return QDateTime();
    if (m_kind == Kind::Time)
        return QDateTime(QDate(1899, 12, 30), dateTime().time());
    return dateTime();
}

void NullableDateTimeEdit::setValue(const QDateTime &value)
{
    // Values at or before the marker also empty the edit, since they could not be told apart from
    // it.
    if (!value.isValid() || value <= emptyMarker()) {
        setEmpty();
        return;
    }
    if (m_kind == Kind::Time)
        setDateTime(QDateTime(QDate(2000, 1, 1), value.time()));
    else
        setDateTime(value);
}

void NullableDateTimeEdit::setEmpty()
{
    setDateTime(emptyMarker());
}

void NullableDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && (lineEdit()->selectedText() == lineEdit()->text() || isEmpty())) {
        setEmpty();
        event->accept();
        return;
    }
    // Typing into an empty edit starts from today rather than from the marker.
    if (isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        setDateTime(QDateTime(QDate::currentDate(), m_kind == Kind::Date ? QTime(0, 0) : QTime::currentTime()));
        selectAll();
    }
    QDateTimeEdit::keyPressEvent(event);
}
