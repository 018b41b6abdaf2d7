/*
 * Builds the list of interface languages and reads the station's default language from the
 * language file. The constructor adds one item for each id from 1 to LanguageCount, named by
 * LanguageDispatcher. It then replaces the English default with the result of
 * DefaultLanguageFromFile.
 */
#include "core/cManagerLanguages.h"

#include "core/uHelpFunctions.h"
#include "core/uItemDbBase.h"
#include "platform/language.h"

#include <QFile>
#include <QTextStream>

TManagerLanguages::TManagerLanguages()
{
    m_defaultLanguageId = LanguageDispatcher::English;
    for (int id = 1; id <= LanguageDispatcher::LanguageCount; ++id) {
        TItemDBBase *item = m_languages.AddNew();
        item->SetID(id);
        item->SetName(LanguageDispatcher::languageName(id));
        item->SetIsModified(false);
    }
    m_defaultLanguageId = DefaultLanguageFromFile(LanguageFilePath());
}

TManagerLanguages::~TManagerLanguages() = default;

QString TManagerLanguages::LanguageFilePath()
{
    return THelpFunctions::GetLanguageFilePath();
}

int TManagerLanguages::DefaultLanguageFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return LanguageDispatcher::English;
    QTextStream in(&file); // skips a byte-order mark, as a file saved by a text editor may carry one
    // Only the first line counts. For example, " de " becomes "DE" and gives German. Any other
    // code, an empty file or a file that cannot be opened gives English.
    const QString code = in.readLine().trimmed().toUpper();
    if (code == QLatin1String("PL"))
        return LanguageDispatcher::Polish;
    if (code == QLatin1String("EN"))
        return LanguageDispatcher::English;
    if (code == QLatin1String("DE"))
        return LanguageDispatcher::German;
    return LanguageDispatcher::English;
}
