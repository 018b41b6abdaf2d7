/*
 * Fuzzes readers of XML files under the ParserFuzz namespace. Mutate() applies one to four random
 * byte-level edits to a seed. RunFiles() sends each seed, then truncated, mutated and structurally
 * damaged copies, to a caller's reader that answers a fault line or nothing, and returns the
 * distinct faults, at most 20. One generator seeded once drives all choices, so a seed reproduces
 * the whole sequence.
 */
#include "filefuzz.h"

#include <QRegularExpression>

namespace ParserFuzz {

// Requires a non-empty seeds list, since the splice step picks from it. Each step draws an offset
// below the current size (0 when empty), then one of seven edits applied at that offset.
QByteArray Mutate(const QByteArray &seed, const QList<QByteArray> &seeds, QRandomGenerator &rng)
{
    QByteArray out = seed;
    const int steps = 1 + rng.bounded(4);
    for (int i = 0; i < steps; ++i) {
        const qsizetype at = out.isEmpty() ? 0 : rng.bounded(int(out.size()));
        switch (rng.bounded(7)) {
        case 0: // flip a bit
            if (!out.isEmpty())
                out[at] = char(out[at] ^ (1 << rng.bounded(8)));
            break;
        case 1: // a random byte in between
            out.insert(at, char(rng.bounded(256)));
            break;
        case 2: // a byte lost
            if (!out.isEmpty())
                out.remove(at, 1);
            break;
        case 3: // a piece repeated
            // Copies 1 to 8 bytes starting at the offset in front of themselves; on empty input
            // mid yields nothing.
            out.insert(at, out.mid(at, 1 + rng.bounded(8)));
            break;
        case 4: // cut short
            // The offset is below the size, so a non-empty input always loses at least its last
            // byte; e.g. size 10 and offset 4 keep 4 bytes.
            out.truncate(at);
            break;
        case 5: // another frame spliced in
            // A whole seed, possibly this one, goes in at the offset.
            out.insert(at, seeds.at(rng.bounded(int(seeds.size()))));
            break;
        default: // a byte replaced by a boundary value
            if (!out.isEmpty()) {
                static const char edges[] = {'\0', '\r', '\n', '\x7f', '\xff', '-', '.', ',', '9', ' '};
                // sizeof of a char array gives its element count, 10, so each table entry is
                // reachable.
                out[at] = edges[rng.bounded(int(sizeof edges))];
            }
            break;
        }
    }
    return out;
}

namespace {

// Output is "N bytes" plus up to 120 bytes, with non-printable ones shown as '.' and '...' added
// when the input is longer.
QString describe(const QByteArray &input)
{
    QByteArray shown = input.left(120);
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            c = '.';
    return QStringLiteral("%1 bytes \"%2%3\"")
        .arg(input.size())
        .arg(QString::fromLatin1(shown), input.size() > 120 ? QStringLiteral("...") : QString());
}

// Positions of every match of a pattern, so a mutation can pick one.
QList<QPair<qsizetype, qsizetype>> matches(const QByteArray &data, const QRegularExpression &re)
{
    QList<QPair<qsizetype, qsizetype>> list;
    // One character per byte, so the capture positions are byte offsets into data.
    const QString text = QString::fromLatin1(data);
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        list.append({m.capturedStart(1), m.capturedLength(1)});
    }
    return list;
}

// Half the draws give 10..509; one quarter gives max itself (at least 1), and one quarter 1000
// plus less than max/10.
int nestingDepth(QRandomGenerator &rng, int max)
{
    // Mostly a few hundred levels; now and then as deep as allowed.
    switch (rng.bounded(4)) {
    case 0:
        return qMax(1, max);
    case 1:
        return 1000 + rng.bounded(qMax(1, max / 10));
    default:
        return 10 + rng.bounded(500);
    }
}

// One of nine damage kinds is picked uniformly; each works on a copy of the seed and leaves it
// unchanged when nothing it looks for is present.
QByteArray structured(const QByteArray &seed, QRandomGenerator &rng, const FileOptions &options)
{
    static const QRegularExpression attributeValue(QStringLiteral("=\"([^\"]*)\""));
    static const QRegularExpression elementName(QStringLiteral("<([A-Za-z_][A-Za-z0-9_]*)"));
    static const QRegularExpression textContent(QStringLiteral(">([^<]+)<"));
    static const QRegularExpression declaration(QStringLiteral("encoding=\"([^\"]*)\""));
    static const char *const edgeValues[] = {
        "", "-1", "0", "1", "-0", "1e308", "-1e308", "1e-320", "nan", "inf", "-inf", "2147483647",
        "-2147483648", "2147483648", "99999999999999999999", "0x10", " 5 ", "5,5", "1.5.5", "true", "none",
        "#zzzzzz", "&amp;", "&#0;", "&#x110000;", "&undefined;", "Landscape", "Text", "PageFooter", "9", "11",
        "256", "\xc4\x85\xc5\x9b", "\xff\xfe"};
    static const char *const encodings[] = {"UTF-16", "windows-1250", "ISO-8859-2", "bogus-encoding", "UTF-32",
                                            "UTF-7", "CP852", "us-ascii", "", "windows-1252"};
    QByteArray out = seed;
    switch (rng.bounded(9)) {
    case 0: { // an attribute value at a limit
        const auto found = matches(out, attributeValue);
        if (!found.isEmpty()) {
            const auto at = found.at(rng.bounded(int(found.size())));
            out.replace(at.first, at.second, edgeValues[rng.bounded(int(std::size(edgeValues)))]);
        }
        break;
    }
    case 1: { // an attribute value very long
        const auto found = matches(out, attributeValue);
        if (!found.isEmpty()) {
            const auto at = found.at(rng.bounded(int(found.size())));
            out.replace(at.first, at.second, QByteArray(1 + rng.bounded(200000), rng.bounded(2) ? '9' : 'A'));
        }
        break;
    }
    case 2: { // elements nested without end, closed or not
        const auto names = matches(out, elementName);
        if (!names.isEmpty()) {
            const auto at = names.at(rng.bounded(int(names.size())));
            const QByteArray name = out.mid(at.first, at.second);
            const int depth = nestingDepth(rng, options.maxNesting);
            QByteArray nest = QByteArray("<" + name + ">").repeated(depth);
            if (rng.bounded(2))
                nest += QByteArray("</" + name + ">").repeated(depth);
            // at.first - 1 is the '<' of the chosen element, so e.g. depth 2 unclosed puts
            // <Band><Band> right before <Band.
            out.insert(at.first - 1, nest);
        }
        break;
    }
    case 3: { // an expression nested without end in a text
        const auto texts = matches(out, textContent);
        const int depth = nestingDepth(rng, options.maxNesting / 10);
        QByteArray expression;
        switch (rng.bounded(4)) {
        case 0:
            // E.g. depth 3 gives [(((1)))].
            expression = "[" + QByteArray("(").repeated(depth) + "1" + QByteArray(")").repeated(depth) + "]";
            break;
        case 1:
            expression = "[" + QByteArray("-").repeated(depth) + "1]";
            break;
        case 2:
            expression = "[1" + QByteArray("+1").repeated(depth) + "]";
            break;
        default:
            expression = "[" + QByteArray("StrToFloat(").repeated(depth) + "'1'" + QByteArray(")").repeated(depth) + "]";
            break;
        }
        // The start of a text node if the file has one, else the middle.
        const qsizetype at = texts.isEmpty() ? out.size() / 2 : texts.at(rng.bounded(int(texts.size()))).first;
        out.insert(at, expression);
        break;
    }
    case 4: { // a line repeated, dropped or two lines swapped
        QList<QByteArray> lines = out.split('\n');
        if (lines.size() > 2) {
            const int a = rng.bounded(int(lines.size()));
            // Two draws, possibly equal; lists of fewer than three lines are joined back
            // unchanged.
            const int b = rng.bounded(int(lines.size()));
            switch (rng.bounded(3)) {
            case 0:
                lines.insert(a, lines.at(a));
                break;
            case 1:
                lines.removeAt(a);
                break;
            default:
                lines.swapItemsAt(a, b);
                break;
            }
        }
        out = lines.join('\n');
        break;
    }
    case 5: { // another encoding declared
        const auto found = matches(out, declaration);
        const QByteArray name = encodings[rng.bounded(int(std::size(encodings)))];
        // Only the first encoding declaration changes; without one, a declaration is prepended.
        if (!found.isEmpty())
            out.replace(found.first().first, found.first().second, name);
        else
            out.prepend("<?xml version=\"1.0\" encoding=\"" + name + "\"?>\n");
        break;
    }
    case 6: { // a byte-order mark that does not match the bytes
        static const char *const boms[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
        out.prepend(boms[rng.bounded(3)]);
        break;
    }
    case 7: { // entities that expand without end
        // Ten copies per level: d stands for 40 × 1000 = 40000 characters and the four inserted
        // references for 160000; nothing is defined where the file has no '<?xml'.
        out.replace("<?xml", "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><?xml");
        const auto texts = matches(out, textContent);
        if (!texts.isEmpty())
            out.insert(texts.at(rng.bounded(int(texts.size()))).first, "&d;&d;&d;&d;");
        break;
    }
    default: { // a piece of the file doubled in place
        if (!out.isEmpty()) {
            const qsizetype at = rng.bounded(int(out.size()));
            // 1 to 2000 bytes, clipped at the end, are doubled in place.
            out.insert(at, out.mid(at, 1 + rng.bounded(2000)));
        }
        break;
    }
    }
    return out;
}

} // namespace

QStringList RunFiles(const FileReader &read, const QList<QByteArray> &seeds, const FileOptions &options)
{
    QStringList faults;
    // Returns before seeding, since every later stage picks from the seeds.
    if (seeds.isEmpty())
        return {QStringLiteral("no seed files")};
    // TARVALO_FUZZ_SEED runs other inputs by hand; the test's own seed stays fixed.
    bool seedGiven = false;
    // A parsable TARVALO_FUZZ_SEED overrides options.seed; when it is unset or non-numeric,
    // seedGiven stays false.
    const quint32 seed = quint32(qEnvironmentVariableIntValue("TARVALO_FUZZ_SEED", &seedGiven));
    QRandomGenerator rng(seedGiven ? seed : options.seed);
    const auto check = [&](const QByteArray &input, const char *kind) {
        const QString fault = read(input);
        if (!fault.isEmpty())
            faults.append(QStringLiteral("%1 input %2: %3").arg(QLatin1String(kind), describe(input), fault));
    };
    for (const QByteArray &seed : seeds)
        check(seed, "seed");
    for (int i = 0; i < options.truncatedInputs; ++i) {
        const QByteArray &seed = seeds.at(rng.bounded(int(seeds.size())));
        // 0 to size-1 bytes are kept, so a truncated file is always shorter; empty seeds stay
        // empty.
        check(seed.left(seed.isEmpty() ? 0 : rng.bounded(int(seed.size()))), "truncated");
    }
    for (int i = 0; i < options.mutatedInputs; ++i)
        check(Mutate(seeds.at(rng.bounded(int(seeds.size()))), seeds, rng), "mutated");
    for (int i = 0; i < options.structuredInputs; ++i) {
        QByteArray input = structured(seeds.at(rng.bounded(int(seeds.size()))), rng, options);
        // Now and then two kinds of damage at once.
        if (rng.bounded(4) == 0)
            input = structured(input, rng, options);
        check(input, "damaged");
    }
    // Distinct faults first, then the earliest 20 are kept.
    faults.removeDuplicates();
    if (faults.size() > 20)
        faults.erase(faults.begin() + 20, faults.end());
    return faults;
}

} // namespace ParserFuzz
