/*
 * Builds the expression palette for the report designer in five groups: ticket, ticket attributes,
 * series ticket, report and report columns. Fixed tables pair each expression with Polish, English
 * and German captions. entries() turns a table range into palette entries, picking the caption
 * through Lang::text when it is called. The attribute and column entries are generated in loops
 * instead of being listed in tables.
 */
#include "designer/uDesignerPalette.h"

#include "platform/language.h"

namespace {

// One palette row: the expression placed in a layout, and its caption in three languages, passed
// to Lang::text in the order pl, en, de.
struct Entry
{
    // Copied into the entry as a Latin-1 string, so it has to be Latin-1 text.
    const char *expression;
    const char *pl;
    const char *en;
    const char *de;
};

// Weighing ticket variables. Names ending in _TEXT print a caption and names ending in _VALUE
// print the value. The attribute pairs F_020 to F_029 are not listed here because
// DesignerPaletteGroups generates them.
const Entry TicketEntries[] = {
    {"F_001_VALUE", "nazwa firmy", "letterhead name", "Firmenname"},
    {"F_002_VALUE", "adres firmy", "letterhead address", "Firmenadresse"},
    {"F_003_VALUE", "telefon firmy", "letterhead phone", "Firmentelefon"},
    {"F_004_VALUE", "miejscowość firmy", "letterhead location", "Firmenort"},
    {"F_010_VALUE", "tytuł kwitu z numerem", "ticket title with number", "Scheintitel mit Nummer"},
    {"F_011_TEXT", "napis: data wydruku", "caption: printing date", "Beschriftung: Druckdatum"},
    {"F_011_VALUE", "data wydruku", "printing date", "Druckdatum"},
    {"F_040_TEXT", "napis: brutto", "caption: gross", "Beschriftung: Brutto"},
    {"F_040_VALUE", "brutto z jednostką", "gross with unit", "Brutto mit Einheit"},
    {"F_041_TEXT", "napis: tara", "caption: tare", "Beschriftung: Tara"},
    {"F_041_VALUE", "tara z jednostką", "tare with unit", "Tara mit Einheit"},
    {"F_042_TEXT", "napis: netto", "caption: net", "Beschriftung: Netto"},
    {"F_042_VALUE", "netto z jednostką", "net with unit", "Netto mit Einheit"},
    {"F_043_TEXT", "napis: data ważenia", "caption: weighing date", "Beschriftung: Wägedatum"},
    {"F_043_VALUE", "data ważenia", "weighing date", "Wägedatum"},
    {"F_044_TEXT", "napis: tara ręczna", "caption: manual tare", "Beschriftung: Handtara"},
    {"F_045_TEXT", "napis: numer alibi", "caption: alibi number", "Beschriftung: Alibinummer"},
    {"F_045_VALUE", "numer alibi", "alibi number", "Alibinummer"},
    {"F_046_TEXT", "napis: operator", "caption: operator", "Beschriftung: Bediener"},
    {"F_046_VALUE", "operator", "operator", "Bediener"},
    {"F_060_TEXT", "uwaga o pamięci alibi", "alibi memory note", "Hinweis Alibispeicher"},
    {"F_070_VALUE", "stopka 1", "footer 1", "Fußzeile 1"},
    {"F_071_VALUE", "stopka 2", "footer 2", "Fußzeile 2"},
    {"F_072_VALUE", "stopka 3", "footer 3", "Fußzeile 3"},
    {"F_073_VALUE", "stopka 4", "footer 4", "Fußzeile 4"},
};

// Series ticket variables: a caption and value pair for each row column S_001 to S_006, then the
// totals S_011 to S_013 under the S_010 caption.
const Entry SeriesEntries[] = {
    {"S_000_TEXT", "napis: seria", "caption: series", "Beschriftung: Serie"},
    {"S_000_VALUE", "nazwa serii", "series name", "Serienname"},
    {"S_001_TEXT", "napis: lp.", "caption: no.", "Beschriftung: Nr."},
    {"S_001_VALUE", "lp. wiersza", "row ordinal", "laufende Nummer"},
    {"S_002_TEXT", "napis: data ważenia", "caption: date of weighing", "Beschriftung: Wägedatum"},
    {"S_002_VALUE", "data ważenia wiersza", "row weighing date", "Wägedatum der Zeile"},
    {"S_003_TEXT", "napis: brutto [j.]", "caption: gross [unit]", "Beschriftung: Brutto [Einheit]"},
    {"S_003_VALUE", "brutto wiersza", "row gross", "Brutto der Zeile"},
    {"S_004_TEXT", "napis: tara [j.]", "caption: tare [unit]", "Beschriftung: Tara [Einheit]"},
    {"S_004_VALUE", "tara wiersza", "row tare", "Tara der Zeile"},
    {"S_005_TEXT", "napis: netto [j.]", "caption: net [unit]", "Beschriftung: Netto [Einheit]"},
    {"S_005_VALUE", "netto wiersza", "row net", "Netto der Zeile"},
    {"S_006_TEXT", "napis: nr ważenia", "caption: weighing no.", "Beschriftung: Wägenummer"},
    {"S_006_VALUE", "nr ważenia wiersza", "row weighing no.", "Wägenummer der Zeile"},
    {"S_010_TEXT", "napis: razem", "caption: total amount", "Beschriftung: Gesamt"},
    {"S_011_VALUE", "suma brutto", "gross total", "Summe Brutto"},
    {"S_012_VALUE", "suma tary", "tare total", "Summe Tara"},
    {"S_013_VALUE", "suma netto", "net total", "Summe Netto"},
};

// Report header and footer variables. These use lower-case names instead of the F_/S_ scheme, and
// a txt_ prefix marks a caption.
const Entry ReportEntries[] = {
    {"licence_name", "nazwa firmy", "letterhead name", "Firmenname"},
    {"licence_address", "adres firmy", "letterhead address", "Firmenadresse"},
    {"licence_phone", "telefon / faks firmy", "letterhead phone / fax", "Firmentelefon / Fax"},
    {"licence_location", "miejscowość firmy", "letterhead location", "Firmenort"},
    {"txt_report_period", "napis: raport za okres", "caption: report for period", "Beschriftung: Berichtszeitraum"},
    {"report_period", "okres raportu", "report period", "Berichtszeitraum"},
    {"txt_report_date", "napis: data raportu", "caption: report date", "Beschriftung: Berichtsdatum"},
    {"report_date", "data raportu", "report date", "Berichtsdatum"},
    {"txt_report_options", "napis: kryteria", "caption: report criteria", "Beschriftung: Berichtskriterien"},
    {"txt_scale_name", "napis: waga", "caption: scale", "Beschriftung: Waage"},
    {"scale_name", "nazwa wagi", "scale name", "Waagenname"},
    {"txt_weighting_type", "napis: rodzaj ważenia", "caption: weighing type", "Beschriftung: Wägeart"},
    {"weighting_type", "rodzaj ważenia", "weighing type", "Wägeart"},
    {"txt_sorting", "napis: sortowanie", "caption: sorting", "Beschriftung: Sortierung"},
    {"sorting", "sortowanie", "sorting", "Sortierung"},
    {"txt_sum", "napis: razem", "caption: total", "Beschriftung: Gesamt"},
    {"txt_page", "napis: strona", "caption: page", "Beschriftung: Seite"},
    {"txt_from_pages", "napis: z", "caption: from", "Beschriftung: von"},
    {"footer_trademark", "stopka producenta", "trademark footer", "Herstellerfußzeile"},
};

// The report layouts have at most fifteen columns.
constexpr int ReportColumns = 15;

// Converts the half-open range [begin, end) into entries in table order, translating each caption
// at call time. An empty range gives an empty list.
QList<ReportPaletteEntry> entries(const Entry *begin, const Entry *end)
{
    QList<ReportPaletteEntry> list;
    for (const Entry *e = begin; e != end; ++e)
        list << ReportPaletteEntry{Lang::text(e->pl, e->en, e->de, ""), QLatin1String(e->expression)};
    return list;
}

} // namespace

// Groups are added in a fixed order, and within each group the captions come before the values
// where both are generated. Captions are resolved through Lang::text on every call and are not
// cached.
QList<ReportPaletteGroup> DesignerPaletteGroups()
{
    QList<ReportPaletteGroup> groups;
    groups << ReportPaletteGroup{Lang::text("Kwit ważenia", "Weighing ticket", "Wiegeschein", ""),
                                 entries(std::begin(TicketEntries), std::end(TicketEntries))};
    QList<ReportPaletteEntry> attributes;
    // Ten attributes, each with a name entry and a value entry. The caption number is 1-based,
    // while the expression number starts at 20 and is zero-padded to three digits. For example, i
    // = 0 gives "attribute 1 name" with F_020_TEXT, and i = 9 gives attribute 10 with F_029_TEXT
    // and F_029_VALUE.
    for (int i = 0; i < 10; ++i) {
        attributes << ReportPaletteEntry{Lang::text("nazwa atrybutu %1", "attribute %1 name", "Name des Attributs %1", "").arg(i + 1),
                                         QStringLiteral("F_%1_TEXT").arg(20 + i, 3, 10, QLatin1Char('0'))};
        attributes << ReportPaletteEntry{Lang::text("wartość atrybutu %1", "attribute %1 value", "Wert des Attributs %1", "").arg(i + 1),
                                         QStringLiteral("F_%1_VALUE").arg(20 + i, 3, 10, QLatin1Char('0'))};
    }
    groups << ReportPaletteGroup{Lang::text("Kwit: atrybuty ważenia", "Ticket: weighing attributes",
                                            "Schein: Wägeattribute", ""),
                                 attributes};
    groups << ReportPaletteGroup{Lang::text("Kwit serii", "Series ticket", "Serienschein", ""),
                                 entries(std::begin(SeriesEntries), std::end(SeriesEntries))};
    groups << ReportPaletteGroup{Lang::text("Raport", "Report", "Bericht", ""),
                                 entries(std::begin(ReportEntries), std::end(ReportEntries))};
    // All fifteen headings come first, then all fifteen values. For example, n = 3 adds heading
    // COL3 and, in the second loop, the value expression dsReportWeightings1."COL3" with the
    // column name quoted.
    QList<ReportPaletteEntry> columns;
    for (int n = 1; n <= ReportColumns; ++n)
        columns << ReportPaletteEntry{Lang::text("nagłówek kolumny %1", "column %1 heading", "Spaltenüberschrift %1", "").arg(n),
                                      QStringLiteral("COL%1").arg(n)};
    for (int n = 1; n <= ReportColumns; ++n)
        columns << ReportPaletteEntry{Lang::text("wartość kolumny %1", "column %1 value", "Spaltenwert %1", "").arg(n),
                                      QStringLiteral("dsReportWeightings1.\"COL%1\"").arg(n)};
    groups << ReportPaletteGroup{Lang::text("Raport: kolumny", "Report: columns", "Bericht: Spalten", ""), columns};
    return groups;
}
