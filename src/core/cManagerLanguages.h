#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"

#include <QList>
#include <QObject>
#include <QString>

class TItemDBBase;

// The interface languages as items for the settings dialog's language box, and the
// station's default language, which the installer leaves in the language file.
class TManagerLanguages : public QObject, public TSingleton<TManagerLanguages>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerLanguages)
    static constexpr int ReleaseRank = 100;
public:

    const TObjectList<TItemDBBase> &Languages() const { return m_languages; }
    int DefaultLanguageId() const { return m_defaultLanguageId; }

    // The language file's place (the data folder's database folder + "db_lang.vqk").
    static QString LanguageFilePath();
    // The default language id that a language file gives (2 when it is missing).
    static int DefaultLanguageFromFile(const QString &path);

private:
    TManagerLanguages();
    ~TManagerLanguages() override;

    TObjectList<TItemDBBase> m_languages;
    int m_defaultLanguageId = 2;
};
