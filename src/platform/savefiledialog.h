#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The save dialog of both programs. Every file they save is asked for here, so that one
// rule holds for all: a name that does not end with one of the chosen filter's extensions
// gets the filter's first (or the default one when the filter names none), and the
// question before replacing a file is about that name, the file the caller then writes.
class SaveFileDialog
{
public:
    struct Request
    {
        QWidget *parent = nullptr;
        QString title;
        // Name filters separated by ";;", the first one chosen at the start:
        // "Text file (*.txt);;Csv file (*.csv)".
        QString filters;
        // The name proposed, bare or with its folder. A bare name is proposed in the
        // folder of the last file saved, at first in defaultFolder().
        QString fileName;
        // The extension for a filter that names none, or when there is no filter.
        QString defaultSuffix;
        QString objectName;
    };

    // The file to write; empty when cancelled. *selectedFilter gets the filter chosen.
    static QString ask(const Request &request, QString *selectedFilter = nullptr);

    // The extension a filter offers first ("Csv file (*.csv)" gives "csv"); empty for none.
    static QString suffixOfFilter(const QString &filter);
    // Every extension a filter offers ("HTML files (*.html *.htm)" gives html, htm).
    static QStringList suffixesOfFilter(const QString &filter);
    // The rule the dialog applies before its overwrite question: a name that does not end
    // with one of the filter's extensions (any letter case) gets the filter's first, or
    // fallback when the filter offers none. With no filter at all (a dialog that reports
    // none) only a name without an extension of its own gets fallback.
    static QString withFilterSuffix(const QString &fileName, const QString &filter, const QString &fallback);
    // The same against a list of extensions; none: the name as it is.
    static QString withOneOfSuffixes(const QString &fileName, const QStringList &suffixes);

    // An existing folder to save the user's files in, as an absolute path: the documents
    // folder when there is one, otherwise the home folder.
    static QString defaultFolder();
};
