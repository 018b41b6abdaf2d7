#pragma once

// The message texts that code shows. Every key of resources/texts/messages.tsv is a
// global QString of the same name (strtxtNoSettingsFile, strtxtNoData ...), declared
// in the generated header below; code reads the variable when it shows the text.
#include "core/uFrmResourceTexts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

class QTranslator;

// The hidden resource form: created once at start, before anything shows a message.
// It fills the text variables in the active language at creation and again after
// every language change, translates the captions of Qt's standard dialog buttons, and
// empties the variables when it goes.
class TFormResources : public QObject
{
    Q_OBJECT
public:
    // The captions of the standard dialog buttons and titles that the form translates.
    enum class DialogText {
        Abort,
        All,
        Cancel,
        Confirm,
        Error,
        Help,
        Ignore,
        Information,
        No,
        NoToAll,
        OK,
        Retry,
        Warning,
        Yes,
        YesToAll
    };
    Q_ENUM(DialogText)

    explicit TFormResources(QObject *parent = nullptr);
    ~TFormResources() override;

    // For every key: the text of the active language, the Polish one when that is empty.
    static void UpdateStrings();
    // Empties every text variable (the program ends).
    static void ClearStrings();

    // The text of one key in a given language (1 Polish, 2 English, 3 German, 4 Spanish),
    // Polish when that is empty; for messages shown before the language is chosen:
    //   TFormResources::TextIn(strtxtNoSettingsFile, defaultLanguageId)
    // An unknown variable or key, or an id outside 1..4, gives an empty text.
    static QString TextIn(const QString &variable, int languageId);
    static QString TextIn(QStringView key, int languageId);
    // The stored text without the Polish fallback (empty where the table has none).
    static QString StoredText(QStringView key, int languageId);
    // Every key, in table order.
    static QStringList Keys();
    static int KeyCount();

    // A standard caption in the active language, or in the given one.
    static QString StandardText(DialogText which);
    static QString StandardText(DialogText which, int languageId);

private:
    void onLanguageChanged();

    QTranslator *m_buttonTranslator = nullptr;
};
