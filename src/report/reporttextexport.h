#pragma once

#include "report/preparedreport.h"

#include <QByteArray>
#include <QString>

// Options of the text (dot-matrix) output.
struct ReportTextOptions
{
    // Escape command sets, numbered like the ticket printer choice of the settings.
    enum EscModel { EscNone = 0, EscEpson = 1, EscHP = 2, EscIBM = 3 };

    int escModel = EscNone;
    // Frames and lines as box-drawing characters (where the code page has them)
    // instead of '-', '|' and '+'.
    bool graphicFrames = false;
    // Text in the OEM code page instead of the ANSI one.
    bool oemConvert = false;
    // Every page ends with a form feed; without it pages follow each other, a page
    // with a fixed line count padded to its length.
    bool pageBreaks = false;
    QByteArray oemCodePage = "CP852";
    QByteArray ansiCodePage = "CP1250";
};

// Turns prepared pages into the bytes a dot-matrix printer prints: the set's
// initialisation, each line with the style switches of its texts and CR LF, and the
// optional form feeds. Epson (ESC/P), HP (PCL) and IBM (Proprinter) sets switch bold,
// italic (not on IBM) and underline; the None set sends plain text.
namespace ReportTextExport {

struct EscCommands
{
    QByteArray init;
    QByteArray boldOn, boldOff;
    QByteArray italicOn, italicOff;
    QByteArray underlineOn, underlineOff;
};

EscCommands commands(int escModel);

// False with *error when the code page is not available.
bool exportReport(const PreparedReport &report, const ReportTextOptions &options, QByteArray &out,
                  QString *error = nullptr);

} // namespace ReportTextExport
