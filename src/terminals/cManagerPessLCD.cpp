/*
 * Builds the fixed-size byte records that the operator panel stores and hands each batch to the
 * panel, which uploads it. A product record carries a two-part index, up to 14 name characters, a
 * BCD number and the list mask, and a terminator record closes the batch with the item count. A
 * start-screen batch has four line records and may have one backlight record. Each build method
 * sets the panel's record list before it starts that upload.
 */
#include "terminals/cManagerPessLCD.h"

#include "terminals/uPessFrames.h"

TManagerPessLCD::TManagerPessLCD() : m_panel(std::make_unique<TPessLCD>()) {}

TManagerPessLCD::~TManagerPessLCD() = default;

QString TManagerPessLCD::PortKey(const QString &port)
{
    // Blanks around the name are ignored, so " ttyS0 " and "ttyS0" compare equal. The empty name
    // and absolute or relative paths stay as given, while a bare "ttyS0" becomes "/dev/ttyS0".
    const QString name = port.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./"))
        || name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
}

QByteArray TManagerPessLCD::ProductRecord(int index, const QString &termName, int number, quint8 mask)
{
    QByteArray record(38, '\0');
    record[0] = char(0x10);
    record[1] = char(0x26);
    record[2] = char(0x22);
    // The index is split into its last two decimal digits and the hundreds: 235 is stored as 35
    // and then 2.
    record[3] = char(index % 100);
    record[4] = char(index / 100);
    const QByteArray name = PessFrames::PanelText(termName, TTerminalGroupItem::TermNameLength);
    // The name fills 14 bytes, padded with spaces when shorter and cut at 14 when longer.
    for (int i = 0; i < 14; ++i)
        record[5 + i] = i < name.size() ? name.at(i) : ' ';
    record[19] = char(0xFF);
    // The number is stored as two BCD bytes, low pair first: 1234 becomes ToBcd(34) followed by
    // ToBcd(12).
    record[33] = char(PessFrames::ToBcd(number % 100));
    record[34] = char(PessFrames::ToBcd(number / 100));
    record[35] = char(mask);
    return record;
}

QByteArray TManagerPessLCD::TerminatorRecord(int count)
{
    // Every byte not set below keeps 0xFF, and the last byte is set back to 0.
    QByteArray record(38, char(0xFF));
    record[0] = char(0x10);
    record[1] = char(0x26);
    record[2] = char(0x22);
    record[3] = char(count % 100);
    record[4] = char(count / 100);
    record[37] = '\0';
    return record;
}

QByteArray TManagerPessLCD::StartScreenRecord(int line, const QString &text)
{
    QByteArray record(38, '\0');
    record[0] = char(0x10);
    record[1] = char(0x26);
    record[2] = char(0x22);
    record[3] = char(line);
    record[4] = char(0x01);
    const QByteArray bytes = PessFrames::PanelText(text, 20);
    for (int i = 0; i < 20; ++i)
        record[5 + i] = i < bytes.size() ? bytes.at(i) : ' ';
    record[25] = char(0xFF);
    return record;
}

QByteArray TManagerPessLCD::BacklightRecord(int seconds)
{
    QByteArray record(8, '\0');
    record[0] = char(0x10);
    record[1] = char(0x27);
    record[2] = char(0x04);
    record[5] = char(0xFF);
    record[6] = char(quint8(seconds));
    return record;
}

void TManagerPessLCD::BuildProductUpload(const TObjectList<TTerminalGroup> &lists)
{
    if (!m_panel->IsOpen() || lists.IsEmpty())
        return;
    QList<QByteArray> records;
    int index = 0;
    // The index runs on across lists, so the first item of the second list follows the last item
    // of the first; the terminator gets the total.
    for (const TTerminalGroup *list : lists)
        for (const TTerminalGroupItem *item : list->Items())
            records.append(ProductRecord(index++, item->TermName(), item->Number(), list->TermMask()));
    records.append(TerminatorRecord(index));
    m_panel->ProductRecords = records;
    m_panel->StartProductUpload();
}

void TManagerPessLCD::BuildStartScreenUpload(const QStringList &lines, int backlight)
{
    if (!m_panel->IsOpen() || lines.size() != 4)
        return;
    QList<QByteArray> records;
    for (int line = 0; line < 4; ++line)
        records.append(StartScreenRecord(line, lines.at(line)));
    // A backlight outside 0 to 255 only drops the backlight record, and the four lines are still
    // uploaded.
    if (backlight >= 0 && backlight <= 255)
        records.append(BacklightRecord(backlight));
    m_panel->ScreenRecords = records;
    m_panel->StartScreenUpload();
}
