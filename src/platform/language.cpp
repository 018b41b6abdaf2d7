#include "platform/language.h"

LanguageDispatcher &LanguageDispatcher::instance()
{
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

void LanguageDispatcher::setActiveLanguage(int id)
{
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
    return chosen.isEmpty() ? pl : chosen;
}
} // namespace Lang
