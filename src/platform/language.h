#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

class QDate;
class QDateTime;
class QTime;

// The language dispatcher: the active interface language (1 Polish, 2 English,
// 3 German, 4 Spanish), chosen once per start. Windows translate their own captions
// with Lang::text(); the message texts of code live in the message-text table.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    enum Language { Polish = 1, English = 2, German = 3, Spanish = 4 };
    static constexpr int LanguageCount = 4;

    static LanguageDispatcher &instance();

    int activeLanguage() const { return m_active; }
    // Ids outside 1..4 are ignored.
    void setActiveLanguage(int id);
    // The names the dispatcher lists, in its order ("Polski", "English", "Deutsch", "Español").
    static QString languageName(int id);

signals:
    void languageChanged(int id);

private:
    LanguageDispatcher() = default;
    int m_active = Polish;
};

namespace Lang {
// One caption in the four languages; an empty text falls back to Polish.
QString text(const QString &pl, const QString &en, const QString &de, const QString &es);
inline QString text(const char *pl, const char *en, const char *de, const char *es)
{
    return text(QString::fromUtf8(pl), QString::fromUtf8(en), QString::fromUtf8(de), QString::fromUtf8(es));
}

// The locale of the active language: the month and day names and the day-period marks
// that dates show.
QLocale locale();
// A date, a time or both in the regional settings' pattern of that format (QLocale()),
// with the names of the active language: a pattern such as "d MMM yyyy" keeps its
// order and digits, and "Mar" becomes "mar" on a Polish station. Empty when invalid.
QString dateText(const QDate &value, QLocale::FormatType format = QLocale::ShortFormat);
QString timeText(const QTime &value, QLocale::FormatType format = QLocale::ShortFormat);
QString dateTimeText(const QDateTime &value, QLocale::FormatType format = QLocale::ShortFormat);
} // namespace Lang
