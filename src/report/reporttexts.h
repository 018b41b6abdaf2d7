#pragma once

#include <QString>
#include <QStringList>

// The engine's own interface texts: preview window captions and buttons, file dialog
// titles and the messages of loading, preparing, printing and exporting. English is
// built in; a language file replaces it.
//
// Language files ("Polish.frc", "English.frc", "German.frc", "Spanish.frc") are UTF-8
// text, one "key=text" per line; lines starting with '#' and blank lines are skipped,
// "\n" in a text stands for a line break. Keys the file does not name keep their
// current text.
namespace ReportTexts {

// The text of a key; a key nobody knows comes back as itself.
QString text(const char *key);

// Loads a language file. False (texts unchanged) when it cannot be read.
bool loadFile(const QString &fileName, QString *error = nullptr);
// Back to the built-in English texts.
void resetToDefaults();
// Every key the engine uses.
QStringList keys();
// The language file of an interface language: 1 "Polish.frc", 2 "English.frc",
// 3 "German.frc", 4 "Spanish.frc"; other ids give an empty name.
QString fileNameForLanguage(int languageId);

} // namespace ReportTexts
