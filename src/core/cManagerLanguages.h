#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TItemDBBase;

// The interface languages as items (Id 1..4 in the dispatcher's order, Name as the
// dispatcher shows it) for the settings dialog's language box, and the default
// language chosen by the language file "db_lang.vqk" in the data folder's database
// folder: its first line, trimmed and in any letter case, "PL" gives 1, "EN" 2,
// "DE" 3; anything else, an empty file or no file keeps English (2).
class TManagerLanguages : public QObject
{
    Q_OBJECT
public:
    static TManagerLanguages *GetInstance();
    static void ReleaseInstance();

    const QList<TItemDBBase *> &Languages() const { return m_languages; }
    int DefaultLanguageId() const { return m_defaultLanguageId; }

    // The language file's place (the data folder's database folder + "db_lang.vqk").
    static QString LanguageFilePath();
    // The default language id that a language file gives (2 when it is missing).
    static int DefaultLanguageFromFile(const QString &path);

private:
    TManagerLanguages();
    ~TManagerLanguages() override;

    QList<TItemDBBase *> m_languages;
    int m_defaultLanguageId = 2;
};
