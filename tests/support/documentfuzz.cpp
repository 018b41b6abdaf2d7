#include "support/documentfuzz.h"

#include "support/fuzzinputs.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace DocumentFuzz {

QStringList Run(const Reader &read, const QList<QByteArray> &seeds, const Options &options, const Writer &write,
                const Check &check)
{
    QStringList faults;
    QRandomGenerator rng(options.seed);
    if (seeds.isEmpty())
        faults.append(QStringLiteral("no seed documents"));

    // TARVALO_FUZZ_DUMP=folder keeps every input that showed a fault, whole, to read it again.
    const QString dumpDir = qEnvironmentVariable("TARVALO_FUZZ_DUMP");
    const auto examine = [&](const QByteArray &input) {
        const qsizetype faultsBefore = faults.size();
        const auto keep = qScopeGuard([&] {
            if (dumpDir.isEmpty() || faults.size() == faultsBefore)
                return;
            QDir().mkpath(dumpDir);
            QFile file(QDir(dumpDir).filePath(QStringLiteral("fault-%1.bin").arg(faults.size())));
            if (file.open(QIODevice::WriteOnly))
                file.write(input);
        });
        const Result first = read(input);
        const Result again = read(input);
        if (first.accepted != again.accepted || first.view != again.view)
            faults.append(QStringLiteral("reading twice differs: {%1} then {%2} on input %3")
                              .arg(first.view, again.view, FuzzInputs::Hex(input)));
        if (check) {
            const QString fault = check(input, first);
            if (!fault.isEmpty())
                faults.append(fault + QStringLiteral(" on input ") + FuzzInputs::Hex(input));
        }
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
        if (!options.tokens.isEmpty() && i % 2 == 1) {
            // Half of them strings of the format's own pieces, which random bytes seldom form.
            QByteArray input;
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
    faults.removeDuplicates();
    if (faults.size() > 20)
        faults.erase(faults.begin() + 20, faults.end());
    return faults;
}

} // namespace DocumentFuzz
