#pragma once

#include <QString>

class QWidget;

// The save dialog of both programs. Every file they save is asked for here, so that one
// rule holds for all: a name typed without an extension gets the chosen filter's (or the
// default one when the filter names none), and the question before replacing a file is
// about that name, the file the caller then writes.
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
        // The name proposed, bare or with its folder.
        QString fileName;
        // The extension for a filter that names none, or when there is no filter.
        QString defaultSuffix;
        QString objectName;
    };

    // The file to write; empty when cancelled. *selectedFilter gets the filter chosen.
    static QString ask(const Request &request, QString *selectedFilter = nullptr);

    // The extension a filter offers ("Csv file (*.csv)" gives "csv"); empty for none.
    static QString suffixOfFilter(const QString &filter);
    // A name whose last part holds no dot gets the chosen filter's extension, or fallback
    // when the filter offers none: the rule the dialog applies before its overwrite question.
    static QString withFilterSuffix(const QString &fileName, const QString &filter, const QString &fallback);
};
