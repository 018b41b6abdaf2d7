#pragma once

#include <QObject>
#include <QString>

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
} // namespace Lang
