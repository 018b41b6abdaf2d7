/*
 * Keeps at most one QTranslator for Qt's base module installed, matching the active language. The
 * constructor applies the current language and connects to languageChanged. Each apply removes and
 * deletes the old translator before loading the new file. The destructor removes the translator
 * only while an application object exists.
 */
#include "platform/qttranslations.h"

#include "platform/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

QtDialogTranslations::QtDialogTranslations(QObject *parent) : QObject(parent)
{
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this, &QtDialogTranslations::apply);
    apply(LanguageDispatcher::instance().activeLanguage());
}

QtDialogTranslations::~QtDialogTranslations()
{
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator);
}

QString QtDialogTranslations::directory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString QtDialogTranslations::fileName(int languageId)
{
    switch (languageId) {
    case LanguageDispatcher::Polish:
        return QStringLiteral("qtbase_pl.qm");
    case LanguageDispatcher::German:
        return QStringLiteral("qtbase_de.qm");
    case LanguageDispatcher::Spanish:
        return QStringLiteral("qtbase_es.qm");
    default:
        return QString();
    }
}

void QtDialogTranslations::apply(int languageId)
{
    // Without an application object there is nothing to install into, so the call does nothing.
    if (!QCoreApplication::instance())
        return;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    m_loadedFile.clear();
    const QString name = fileName(languageId);
    if (name.isEmpty())
        return;
    // The unique_ptr frees the translator if loading fails. On success, ownership passes to
    // m_translator before it is installed.
    auto translator = std::make_unique<QTranslator>(this);
    const QString path = QDir(directory()).filePath(name);
    if (!translator->load(path)) {
        // The dialogs then speak English; the station's own texts are not affected.
        qWarning("Qt's translation %s cannot be loaded: its dialogs stay in English", qPrintable(path));
        return;
    }
    m_translator = translator.release();
    QCoreApplication::installTranslator(m_translator);
    m_loadedFile = path;
}
