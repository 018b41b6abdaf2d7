#pragma once

#include <QObject>
#include <QString>

class QTranslator;

// Qt's own texts (the file and print dialogs, their questions and buttons) in the active
// interface language: Qt's translation of its base module ("qtbase_de.qm" …) from the
// folder Qt was installed with, installed into the application and exchanged whenever
// the language dispatcher changes the language. English needs no file.
class QtDialogTranslations : public QObject
{
    Q_OBJECT
public:
    explicit QtDialogTranslations(QObject *parent = nullptr);
    ~QtDialogTranslations() override;

    // The folder Qt's translations come from.
    static QString directory();
    // The file of a language: "qtbase_pl.qm", "qtbase_de.qm", "qtbase_es.qm"; empty for
    // English and for ids outside 1..4.
    static QString fileName(int languageId);
    // The file in use now; empty for English or when the language's file is missing.
    QString loadedFile() const { return m_loadedFile; }

private:
    void apply(int languageId);

    QTranslator *m_translator = nullptr;
    QString m_loadedFile;
};
