/*
 * Fills the global message-text variables from the generated table and keeps Qt's standard button
 * captions in the active language. The constructor loads the texts, adds the Qt dialog
 * translations and a button translator, and subscribes to language changes; each change rewrites
 * every variable and re-installs the translator. Lookups by key use a hash built on first use,
 * lookups by variable compare addresses, and texts fall back to Polish where the table has none,
 * except in StoredText.
 */
#include "core/uFrmResource.h"

#include "platform/language.h"
#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

#include <iterator>

namespace {

const MessageTextTable::Row *findRow(QStringView key)
{
    // Built once, on the first key lookup; if a key appears twice, the row inserted last wins.
    static const QHash<QString, const MessageTextTable::Row *> index = [] {
        QHash<QString, const MessageTextTable::Row *> h;
        h.reserve(MessageTextTable::rowCount);
        for (const auto &row : MessageTextTable::rows)
            h.insert(QString::fromLatin1(row.key), &row);
        return h;
    }();
    return index.value(key.toString(), nullptr);
}

// Compares addresses, not texts: only the global variable itself is found, while a copy of it with
// the same text gives no row and so an empty result.
const MessageTextTable::Row *findRow(const QString *variable)
{
    for (const auto &row : MessageTextTable::rows) {
        if (row.variable == variable)
            return &row;
    }
    return nullptr;
}

bool validLanguage(int id)
{
    return id >= 1 && id <= LanguageDispatcher::LanguageCount;
}

QString rowText(const MessageTextTable::Row *row, int languageId)
{
    if (!row || !validLanguage(languageId))
        return QString();
    // text holds one entry per language id, with id 1 at index 0; an empty entry falls back to the
    // Polish one.
    const char *text = row->text[languageId - 1];
    if (!*text)
        text = row->text[LanguageDispatcher::Polish - 1];
    return QString::fromUtf8(text);
}

struct StandardCaption
{
    const char *text[4]; // Polish, English, German, Spanish
};

// In the order of TFormResources::DialogText.
const StandardCaption standardCaptions[] = {
    {{"Przerwij", "Abort", "Abbrechen", "Anular"}},
    {{"Wszystko", "All", "Alle", "Todo"}},
    {{"Anuluj", "Cancel", "Abbrechen", "Cancelar"}},
    {{"Potwierdź", "Confirm", "Bestätigen", "Confirmar"}},
    {{"Błąd", "Error", "Fehler", "Error"}},
    {{"Pomoc", "Help", "Hilfe", "Ayuda"}},
    {{"Ignoruj", "Ignore", "Ignorieren", "Ignorar"}},
    {{"Informacja", "Information", "Information", "Información"}},
    {{"Nie", "No", "Nein", "No"}},
    {{"Nie dla wszystkich", "No to All", "Nein für alle", "No a todo"}},
    {{"OK", "OK", "OK", "Aceptar"}},
    {{"Ponów", "Retry", "Wiederholen", "Reintentar"}},
    {{"Ostrzeżenie", "Warning", "Warnung", "Advertencia"}},
    {{"Tak", "Yes", "Ja", "Sí"}},
    {{"Tak dla wszystkich", "Yes to All", "Ja für alle", "Sí a todo"}},
};
// Keeps this table and the enum the same length, since StandardText indexes the table by the
// enum's value.
static_assert(std::size(standardCaptions) == static_cast<std::size_t>(TFormResources::DialogText::YesToAll) + 1);

// Qt builds the captions of its standard buttons through QCoreApplication::translate
// in the platform theme's context; this translator answers those lookups in the
// active language, so every QDialogButtonBox and QMessageBox follows it.
class StandardButtonTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // An empty string means no translation here, so any other context or text keeps what Qt or
        // the other translators give.
        if (!context || !sourceText)
            return QString();
        const QByteArray ctx(context);
        if (ctx != "QPlatformTheme" && ctx != "QGnomeTheme" && ctx != "QDialogButtonBox")
            return QString();
        QString source = QString::fromUtf8(sourceText);
        // The mnemonic marker is stripped before the lookup and put back at the front of the
        // caption, wherever it stood: &Yes gives & followed by the Yes caption of the active
        // language.
        const bool mnemonic = source.contains(QLatin1Char('&'));
        source.remove(QLatin1Char('&'));
        using D = TFormResources::DialogText;
        // Only the ten button texts are mapped; All, Confirm and the title entries of the enum
        // (Error, Warning and so on) are not looked up here.
        static const QHash<QString, D> byQtText = {
            {QStringLiteral("OK"), D::OK},
            {QStringLiteral("Cancel"), D::Cancel},
            {QStringLiteral("Yes"), D::Yes},
            {QStringLiteral("No"), D::No},
            {QStringLiteral("Yes to All"), D::YesToAll},
            {QStringLiteral("No to All"), D::NoToAll},
            {QStringLiteral("Abort"), D::Abort},
            {QStringLiteral("Retry"), D::Retry},
            {QStringLiteral("Ignore"), D::Ignore},
            {QStringLiteral("Help"), D::Help},
        };
        const auto it = byQtText.constFind(source);
        if (it == byQtText.constEnd())
            return QString();
        const QString caption = TFormResources::StandardText(it.value());
        return mnemonic ? QLatin1Char('&') + caption : caption;
    }
};

} // namespace

TFormResources::TFormResources(QObject *parent)
    : QObject(parent)
{
    // The texts are filled first, so the variables can be used as soon as the form exists.
    UpdateStrings();
    // Made first, so that it follows a language change before the button captions do:
    // the station's own captions stay above Qt's translations.
    if (QCoreApplication::instance())
        new QtDialogTranslations(this);
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this,
            &TFormResources::onLanguageChanged);
    // Without an application object no translator is made, and m_buttonTranslator stays null for
    // the destructor and onLanguageChanged.
    if (QCoreApplication::instance()) {
        m_buttonTranslator = new StandardButtonTranslator(this);
        QCoreApplication::installTranslator(m_buttonTranslator);
    }
}

TFormResources::~TFormResources()
{
    // The translator is removed before the QObject base deletes it as a child, so the application
    // keeps no pointer to a deleted translator.
    if (m_buttonTranslator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_buttonTranslator);
    ClearStrings();
}

void TFormResources::onLanguageChanged()
{
    UpdateStrings();
    // Re-installing makes Qt send a language-change event to every widget, so open
    // button boxes take the new captions.
    if (m_buttonTranslator && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(m_buttonTranslator);
        QCoreApplication::installTranslator(m_buttonTranslator);
    }
}

void TFormResources::UpdateStrings()
{
    const int active = LanguageDispatcher::instance().activeLanguage();
    // Writes through each row's pointer, so every global variable holds the new language's text.
    for (const auto &row : MessageTextTable::rows)
        *row.variable = rowText(&row, active);
}

void TFormResources::ClearStrings()
{
    for (const auto &row : MessageTextTable::rows)
        row.variable->clear();
}

QString TFormResources::TextIn(const QString &variable, int languageId)
{
    return rowText(findRow(&variable), languageId);
}

QString TFormResources::TextIn(QStringView key, int languageId)
{
    return rowText(findRow(key), languageId);
}

QString TFormResources::StoredText(QStringView key, int languageId)
{
    const auto *row = findRow(key);
    // Uses the same range check as rowText but has no Polish fallback: an empty stored entry stays
    // empty.
    if (!row || !validLanguage(languageId))
        return QString();
    return QString::fromUtf8(row->text[languageId - 1]);
}

QStringList TFormResources::Keys()
{
    QStringList keys;
    keys.reserve(MessageTextTable::rowCount);
    for (const auto &row : MessageTextTable::rows)
        keys.append(QString::fromLatin1(row.key));
    return keys;
}

int TFormResources::KeyCount()
{
    return MessageTextTable::rowCount;
}

QString TFormResources::StandardText(DialogText which)
{
    return StandardText(which, LanguageDispatcher::instance().activeLanguage());
}

QString TFormResources::StandardText(DialogText which, int languageId)
{
    const auto index = static_cast<std::size_t>(which);
    if (index >= std::size(standardCaptions))
        return QString();
    // Unlike TextIn, an id outside the language range falls back to Polish instead of giving an
    // empty text.
    if (!validLanguage(languageId))
        languageId = LanguageDispatcher::Polish;
    return QString::fromUtf8(standardCaptions[index].text[languageId - 1]);
}
