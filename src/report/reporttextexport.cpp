/*
 * Turns prepared report pages into the byte stream for a dot-matrix printer. exportReport picks
 * the OEM or ANSI code page and checks it, fetches the escape set for the chosen model and lays
 * each page out as a ReportTextGrid. It then hands the grid's rows, one by one, to a single
 * LineWriter. The LineWriter keeps the current style only within a row: it starts and ends every
 * row in plain style, sends only the switches that change, and encodes each run of same-styled
 * characters through the code page.
 */
#include "report/reporttextexport.h"

#include "platform/codepage.h"
#include "report/reporttextgrid.h"
#include "report/reporttexts.h"

namespace {

const QByteArray LineEnd("\r\n");
const QByteArray FormFeed("\f");

QByteArray esc(const char *rest)
{
    // Prefixes the ESC byte (0x1B) to the rest of a command, e.g. esc("E") is the two bytes 0x1B
    // 'E'.
    return QByteArray("\x1b") + rest;
}

class LineWriter
{
public:
    LineWriter(const ReportTextExport::EscCommands &commands, const QByteArray &codePage, bool styles)
        : m_cmd(commands), m_codePage(codePage), m_styles(styles)
    {
    }

    void writeRow(const ReportTextGrid &grid, int row, bool graphic, QByteArray &out)
    {
        // Only cells up to the last inked column are written, so rows carry no trailing blanks; a
        // row with no ink leaves last at -1 and gives just CR LF.
        int last = -1;
        for (int c = 0; c < grid.columns(); ++c)
            if (grid.isInk(c, row))
                last = c;
        // Starting from 0 matches the printer's state, because every row ends by switching back to
        // plain at the end of writeRow.
        quint8 current = 0;
        QString run;
        for (int c = 0; c <= last; ++c) {
            const quint8 style = m_styles ? grid.cell(c, row).style : 0;
            // The pending text is flushed before the switch so the escape bytes fall exactly
            // between differently styled characters, e.g. "ab" plain then "cd" bold on Epson gives
            // "ab", ESC E, "cd", ESC F, CR LF.
            if (style != current) {
                flush(run, out);
                switchStyle(current, style, out);
                current = style;
            }
            run += grid.printedChar(c, row, graphic);
        }
        flush(run, out);
        // Closing each row in plain style keeps a style from running into the next row or the form
        // feed.
        switchStyle(current, 0, out);
        out += LineEnd;
    }

private:
    void flush(QString &run, QByteArray &out)
    {
        if (run.isEmpty())
            return;
        out += CodePage::fromUnicode(run, m_codePage);
        run.clear();
    }

    void switchStyle(quint8 from, quint8 to, QByteArray &out)
    {
        // Only bits that change are sent: from Bold|Underline (5) to Bold|Italic (3), off = 5 & ~3
        // = 4 (underline off) and on = 3 & ~5 = 2 (italic on); bold is left alone. Switches off go
        // out before switches on.
        const quint8 off = from & ~to;
        const quint8 on = to & ~from;
        if (off & ReportTextGrid::Underline)
            out += m_cmd.underlineOff;
        if (off & ReportTextGrid::Italic)
            out += m_cmd.italicOff;
        if (off & ReportTextGrid::Bold)
            out += m_cmd.boldOff;
        if (on & ReportTextGrid::Bold)
            out += m_cmd.boldOn;
        if (on & ReportTextGrid::Italic)
            out += m_cmd.italicOn;
        if (on & ReportTextGrid::Underline)
            out += m_cmd.underlineOn;
    }

    const ReportTextExport::EscCommands &m_cmd;
    QByteArray m_codePage;
    bool m_styles;
};

} // namespace

namespace ReportTextExport {

// EscNone and any unknown model return all-empty commands, so nothing but text, CR LF and form
// feeds is written; IBM leaves italic empty, so italic changes there emit no bytes.
EscCommands commands(int escModel)
{
    EscCommands c;
    switch (escModel) {
    case ReportTextOptions::EscEpson:
        c.init = esc("@");
        c.boldOn = esc("E");
        c.boldOff = esc("F");
        c.italicOn = esc("4");
        c.italicOff = esc("5");
        c.underlineOn = esc("-1");
        c.underlineOff = esc("-0");
        break;
    case ReportTextOptions::EscHP:
        c.init = esc("E");
        c.boldOn = esc("(s3B");
        c.boldOff = esc("(s0B");
        c.italicOn = esc("(s1S");
        c.italicOff = esc("(s0S");
        c.underlineOn = esc("&d0D");
        c.underlineOff = esc("&d@");
        break;
    case ReportTextOptions::EscIBM:
        // Character set 2 makes the code page's upper half printable.
        c.init = esc("6");
        c.boldOn = esc("E");
        c.boldOff = esc("F");
        c.underlineOn = esc("-1");
        c.underlineOff = esc("-0");
        break;
    default:
        break;
    }
    return c;
}

bool exportReport(const PreparedReport &report, const ReportTextOptions &options, QByteArray &out, QString *error)
{
    // out is emptied first, so a failed export leaves it empty.
    out.clear();
    const QByteArray codePage = options.oemConvert ? options.oemCodePage : options.ansiCodePage;
    if (!CodePage::isSupported(codePage)) {
        if (error)
            *error = ReportTexts::text("errCodePage").arg(QString::fromLatin1(codePage));
        return false;
    }
    const EscCommands cmd = commands(options.escModel);
    // Box-drawing characters only where the code page holds them.
    const bool graphic = options.graphicFrames && CodePage::canEncode(QChar(0x250C), codePage);
    // Styles are read from the grid only when an escape set is chosen; with EscNone every cell
    // counts as plain and no switches are written.
    LineWriter writer(cmd, codePage, options.escModel != ReportTextOptions::EscNone);
    out += cmd.init;
    for (const PreparedPage &page : report.pages) {
        const ReportTextGrid grid = ReportTextGrid::fromPage(page);
        // Finds the last row holding ink; the inner loop stops as soon as the current row is known
        // to have ink.
        int lastRow = -1;
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.columns() && lastRow < r; ++c)
                if (grid.isInk(c, r))
                    lastRow = r;
        // Example: a 66-row grid whose last ink is on row 40 writes 66 rows when the page has a
        // fixed length and no page breaks are used, otherwise 41; a page without ink writes no
        // rows.
        const int rows = (!options.pageBreaks && page.fixedLength) ? grid.rows() : lastRow + 1;
        for (int r = 0; r < rows; ++r)
            writer.writeRow(grid, r, graphic, out);
        if (options.pageBreaks)
            out += FormFeed;
    }
    return true;
}

} // namespace ReportTextExport
