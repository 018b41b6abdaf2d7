#pragma once

#include <QString>

// One layout named in the designer's catalogue.
class TReportItem
{
public:
    TReportItem(const QString &id, const QString &fileName, const QString &name);

    QString ID;
    QString Name;
    // Full path: the reports folder and the catalogue's file name.
    QString FileName;

    // The file name without its folders.
    QString ShortFileName() const;
};
