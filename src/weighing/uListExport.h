#pragma once

#include "report/tableexport.h"

#include <functional>

class QAbstractItemModel;

// Saving a window's list of weighings as a text, CSV or spreadsheet file, the same way
// wherever a list is saved.
namespace ListExport {

// What the window adds once the kind of file is known: the columns it shows, the role
// its cells are read with, rows still to be fetched.
using Prepare = std::function<void(TableExporter::Format format, TableExporter::Options &options)>;

// Asks for the file under the dialog's title (text, CSV or spreadsheet; a name typed
// without an extension becomes the chosen kind, text by default) and writes the model
// there with the sheet name and the station's export separator. Another kind of file
// is refused with a warning, a failed write shown as an error.
void SaveList(const QString &dialogTitle, const QString &sheetName, const QAbstractItemModel &model,
              const Prepare &prepare = {});

} // namespace ListExport
