/*
 * Keeps the one active interface language in a function-local singleton and turns it into
 * captions, a QLocale, and date and time texts. setActiveLanguage emits languageChanged only on a
 * real change. The Lang functions read the active language on every call, so their results follow
 * it at once.
 */
#include "platform/language.h"

#include <QDateTime>

LanguageDispatcher &LanguageDispatcher::instance()
{
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

void LanguageDispatcher::setActiveLanguage(int id)
{
    // Ids outside 1..4 are rejected, and so is the current id, so choosing the same language again
    // emits no signal.
    if (id < 1 || id > LanguageCount || id == m_active)
        return;
    m_active = id;
    emit languageChanged(id);
}

QString LanguageDispatcher::languageName(int id)
{
    switch (id) {
    case Polish:
        return QStringLiteral("Polski");
    case English:
        return QStringLiteral("English");
    case German:
        return QStringLiteral("Deutsch");
    case Spanish:
        return QStringLiteral("Español");
    default:
        return QString();
    }
}

namespace Lang {
QString text(const QString &pl, const QString &en, const QString &de, const QString &es)
{
    QString chosen;
    switch (LanguageDispatcher::instance().activeLanguage()) {
    case LanguageDispatcher::English:
        chosen = en;
        break;
    case LanguageDispatcher::German:
        chosen = de;
        break;
    case LanguageDispatcher::Spanish:
        chosen = es;
        break;
    default:
        chosen = pl;
        break;
    }
    // An empty translation falls back to Polish: text("Plik", "File", "", "") with German active
    // gives "Plik".
    return chosen.isEmpty() ? pl : chosen;
}

QLocale locale()
{
    switch (LanguageDispatcher::instance().activeLanguage()) {
    case LanguageDispatcher::English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case LanguageDispatcher::German:
        return QLocale(QLocale::German, QLocale::Germany);
    case LanguageDispatcher::Spanish:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    default:
        return QLocale(QLocale::Polish, QLocale::Poland);
    }
}

QString dateText(const QDate &value, QLocale::FormatType format)
{
    // The pattern comes from the default QLocale and only the names come from locale(). An invalid
    // value gives an empty string rather than a formatted placeholder.
    return value.isValid() ? locale().toString(value, QLocale().dateFormat(format)) : QString();
}

QString timeText(const QTime &value, QLocale::FormatType format)
{
    return value.isValid() ? locale().toString(value, QLocale().timeFormat(format)) : QString();
}

QString dateTimeText(const QDateTime &value, QLocale::FormatType format)
{
    return value.isValid() ? locale().toString(value, QLocale().dateTimeFormat(format)) : QString();
}
} // namespace Lang
