/*
 * Runs seeded random-input campaigns against readers of whole documents. Run() passes seeds,
 * random bytes, token strings and seed mutations through one examine step: two readings compared,
 * the caller's check, and for accepted input a write-and-reread round trip. RunFiles() passes
 * seeds and truncated, mutated and structurally damaged XML files to a reader that reports its own
 * faults. One generator, seeded once, makes every choice, so a seed replays the same inputs in the
 * same order.
 */
#include "support/documentfuzz.h"

#include "support/fuzzinputs.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <iterator>

namespace DocumentFuzz {

namespace {

// TARVALO_FUZZ_SEED runs other inputs by hand; the test's own seed stays fixed.
quint32 runSeed(const Options &options)
{
    // qEnvironmentVariableIntValue leaves seedGiven false when the variable is unset or not an
    // integer; e.g. TARVALO_FUZZ_SEED=7 replays the run with seed 7 instead of options.seed.
    bool seedGiven = false;
    const quint32 seed = quint32(qEnvironmentVariableIntValue("TARVALO_FUZZ_SEED", &seedGiven));
    return seedGiven ? seed : options.seed;
}

} // namespace

QStringList Run(const Reader &read, const QList<QByteArray> &seeds, const Options &options, const Writer &write,
                const Check &check)
{
    QStringList faults;
    QRandomGenerator rng(runSeed(options));
    // Reported, but the random inputs still run; only the mutation stage below, which has to pick
    // a seed, is skipped.
    if (seeds.isEmpty())
        faults.append(QStringLiteral("no seed documents"));

    // TARVALO_FUZZ_DUMP=folder keeps every input that showed a fault, whole, to read it again.
    const QString dumpDir = qEnvironmentVariable("TARVALO_FUZZ_DUMP");
    // Every input takes this path; the first reading is returned so the seed loop can see a
    // refusal.
    const auto examine = [&](const QByteArray &input) {
        const qsizetype faultsBefore = faults.size();
        // Runs as examine returns, after all checks; if TARVALO_FUZZ_DUMP is set and this input
        // added a fault, the raw bytes are saved as fault-N.bin, N being the fault count so far,
        // e.g. fault-3.bin.
        const auto keep = qScopeGuard([&] {
            if (dumpDir.isEmpty() || faults.size() == faultsBefore)
                return;
            QDir().mkpath(dumpDir);
            QFile file(QDir(dumpDir).filePath(QStringLiteral("fault-%1.bin").arg(faults.size())));
            if (file.open(QIODevice::WriteOnly))
                file.write(input);
        });
        const Result first = read(input);
        // Reading the same bytes again must agree in acceptance and view, so state carried from
        // one read into the next shows up.
        const Result again = read(input);
        if (first.accepted != again.accepted || first.view != again.view)
            faults.append(QStringLiteral("reading twice differs: {%1} then {%2} on input %3")
                              .arg(first.view, again.view, FuzzInputs::Hex(input)));
        if (check) {
            const QString fault = check(input, first);
            if (!fault.isEmpty())
                faults.append(fault + QStringLiteral(" on input ") + FuzzInputs::Hex(input));
        }
        // Applies only with a writer and an accepted first reading; the reread must be accepted
        // with the same view, and a writer returning nothing counts as a fault.
        if (write && first.accepted) {
            const std::optional<QByteArray> written = write(input);
            if (!written) {
                faults.append(QStringLiteral("an accepted document was not written back: %1").arg(FuzzInputs::Hex(input)));
            } else {
                const Result reread = read(*written);
                if (!reread.accepted || reread.view != first.view)
                    faults.append(QStringLiteral("written and read again gives {%1}, read gave {%2} on input %3")
                                      .arg(reread.accepted ? reread.view : QStringLiteral("refused: ") + reread.view,
                                           first.view, FuzzInputs::Hex(input)));
            }
        }
        return first;
    };

    for (const QByteArray &seed : seeds)
        if (!examine(seed).accepted)
            faults.append(QStringLiteral("seed is refused: %1").arg(FuzzInputs::Hex(seed)));

    for (int i = 0; i < options.randomInputs; ++i) {
        // With tokens, odd iterations build token strings and even ones random bytes, so 400
        // inputs give 200 of each; without tokens all of them are random bytes.
        if (!options.tokens.isEmpty() && i % 2 == 1) {
            // Half of them strings of the format's own pieces, which random bytes seldom form.
            QByteArray input;
            // 1 to 24 uniformly picked tokens, each followed one time in three by RandomBytes
            // called with length 4.
            const int count = 1 + rng.bounded(24);
            for (int t = 0; t < count; ++t) {
                input += options.tokens.at(rng.bounded(int(options.tokens.size())));
                if (rng.bounded(3) == 0)
                    input += FuzzInputs::RandomBytes(4, options.alphabet, rng);
            }
            examine(input);
        } else {
            examine(FuzzInputs::RandomBytes(options.maxInputLength, options.alphabet, rng));
        }
    }

    if (!seeds.isEmpty()) {
        for (int i = 0; i < options.mutatedInputs; ++i) {
            const QByteArray &seed = seeds.at(rng.bounded(int(seeds.size())));
            examine(FuzzInputs::Mutate(seed, seeds, rng, options.tokens));
        }
    }
    // Duplicates go before the cut so the 20 kept are distinct; the first occurrence is kept, so
    // the earliest faults remain.
    faults.removeDuplicates();
    if (faults.size() > 20)
        faults.erase(faults.begin() + 20, faults.end());
    return faults;
}

namespace {

// Keeps the first 120 bytes with any byte outside printable ASCII shown as '.', adding '...' when
// longer; e.g. a, b, newline, c, d reads 5 bytes "ab.cd".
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
    // fromLatin1 gives one character per byte, so capture offsets are byte offsets into data and
    // can be used with replace and insert.
    const QString text = QString::fromLatin1(data);
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        list.append({m.capturedStart(1), m.capturedLength(1)});
    }
    return list;
}

// One draw in four gives max (at least 1), one in four 1000 plus less than max/10, the rest 10 to
// 509; with max 200000 that is 200000, 1000..20999 or 10..509.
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

// Applies one of nine damage kinds, chosen uniformly, to a copy of the seed; a kind that finds
// nothing to act on, such as no attribute, returns the copy unchanged.
QByteArray structured(const QByteArray &seed, QRandomGenerator &rng, const Options &options)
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
            // at.first - 1 is the element's '<', so the nest goes just before it; e.g. Band, depth
            // 2, closed: <Band><Band></Band></Band>.
            out.insert(at.first - 1, nest);
        }
        break;
    }
    case 3: { // an expression nested without end in a text
        const auto texts = matches(out, textContent);
        // Expressions take a tenth of maxNesting as their ceiling: at most 20000 levels with
        // 200000.
        const int depth = nestingDepth(rng, options.maxNesting / 10);
        QByteArray expression;
        switch (rng.bounded(4)) {
        case 0:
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
        // Inserted at the start of a random text node or, when there is none, in the middle of the
        // file.
        const qsizetype at = texts.isEmpty() ? out.size() / 2 : texts.at(rng.bounded(int(texts.size()))).first;
        out.insert(at, expression);
        break;
    }
    case 4: { // a line repeated, dropped or two lines swapped
        QList<QByteArray> lines = out.split('\n');
        // Needs three or more lines; fewer come back as they were, and swapping a line with itself
        // changes nothing.
        if (lines.size() > 2) {
            const int a = rng.bounded(int(lines.size()));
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
        // Only the first encoding declaration is rewritten; a file without one gets a whole XML
        // declaration prepended.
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
        // Each entity holds ten of the one before, so d is 40 × 10 × 10 × 10 = 40000 characters
        // and the four references below 160000; the definitions enter only where '<?xml' occurs,
        // the references only where text content exists.
        out.replace("<?xml", "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><?xml");
        const auto texts = matches(out, textContent);
        if (!texts.isEmpty())
            out.insert(texts.at(rng.bounded(int(texts.size()))).first, "&d;&d;&d;&d;");
        break;
    }
    default: { // a piece of the file doubled in place
        // Up to 2000 bytes from a random offset are copied in at that offset; mid stops at the end
        // of the file.
        if (!out.isEmpty()) {
            const qsizetype at = rng.bounded(int(out.size()));
            out.insert(at, out.mid(at, 1 + rng.bounded(2000)));
        }
        break;
    }
    }
    return out;
}

} // namespace

QStringList RunFiles(const FileReader &read, const QList<QByteArray> &seeds, const Options &options)
{
    QStringList faults;
    // There is nothing to truncate or damage, so the run stops here before the generator is made.
    if (seeds.isEmpty())
        return {QStringLiteral("no seed files")};
    QRandomGenerator rng(runSeed(options));
    const auto check = [&](const QByteArray &input, const char *kind) {
        const QString fault = read(input);
        if (!fault.isEmpty())
            faults.append(QStringLiteral("%1 input %2: %3").arg(QLatin1String(kind), describe(input), fault));
    };
    for (const QByteArray &seed : seeds)
        check(seed, "seed");
    for (int i = 0; i < options.truncatedInputs; ++i) {
        const QByteArray &seed = seeds.at(rng.bounded(int(seeds.size())));
        // left() keeps 0 to size-1 bytes, so each truncated input is shorter than its seed; an
        // empty seed stays empty.
        check(seed.left(seed.isEmpty() ? 0 : rng.bounded(int(seed.size()))), "truncated");
    }
    for (int i = 0; i < options.mutatedInputs; ++i)
        check(FuzzInputs::Mutate(seeds.at(rng.bounded(int(seeds.size()))), seeds, rng), "mutated");
    for (int i = 0; i < options.structuredInputs; ++i) {
        QByteArray input = structured(seeds.at(rng.bounded(int(seeds.size()))), rng, options);
        // Now and then two kinds of damage at once.
        if (rng.bounded(4) == 0)
            input = structured(input, rng, options);
        check(input, "damaged");
    }
    faults.removeDuplicates();
    if (faults.size() > 20)
        faults.erase(faults.begin() + 20, faults.end());
    return faults;
}

} // namespace DocumentFuzz
