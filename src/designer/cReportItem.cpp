/*
 * Holds one catalogue entry's fields and derives its file name without folders.
 */
#include "designer/cReportItem.h"

#include <QFileInfo>

TReportItem::TReportItem(const QString &id, const QString &fileName, const QString &name)
    : ID(id), Name(name), FileName(fileName)
{
}

QString TReportItem::ShortFileName() const
{
    return QFileInfo(FileName).fileName();
}
