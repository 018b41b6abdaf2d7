// How long a grid of 10,000 rows takes to filter again on each keystroke, for ordinary
// texts and for texts of many "%", beside a regular-expression matcher of the same rules
// (the way the filter worked before), which backtracks on such texts.
#include "platform/gridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <cstdio>

namespace {
QRegularExpression likeExpression(const QString &pattern)
{
    // Turns a LIKE pattern into an anchored expression: % becomes .*, _ becomes . and every other
    // character is escaped. So "a%x" becomes ^a.*x$.
    QString rx = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            rx += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    rx += QLatin1Char('$');
    return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
                                      | QRegularExpression::UseUnicodePropertiesOption);
}

QStringList makeNames(int count)
{
    QStringList names;
    // Names cycle through these words, then add a run of 20 to 49 letters 'a' and the index. i = 7
    // gives "Nowak Nowak " followed by 27 'a' and "7". The long runs of 'a' give each "a%" many
    // places to try.
    const QStringList parts{QStringLiteral("Kowalski"), QStringLiteral("Nowak"), QStringLiteral("Przedsiębiorstwo"),
                            QStringLiteral("Handlowe"), QStringLiteral("Żwirownia"), QStringLiteral("aaaaaaaaaaaaaaaa")};
    for (int i = 0; i < count; ++i)
        names << parts.at(i % parts.size()) + QLatin1Char(' ') + parts.at((i / 7) % parts.size()) + QLatin1Char(' ')
                     + QString(20 + i % 30, QLatin1Char('a')) + QString::number(i);
    return names;
}

struct Case
{
    const char *name;
    QString typed;
};
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = 10000;
    const QStringList names = makeNames(rows);
    QStandardItemModel model(0, 1);
    for (const QString &name : names)
        model.appendRow(new QStandardItem(name));

    GridColumn column;
    column.id = 0;
    column.widenFilter = true;
    GridFilterModel filter;
    filter.setColumns({column});
    filter.setSourceModel(&model);

    // Twelve "a%" then "x". No name contains an x, so no row matches and every row is searched to
    // the end.
    QString manyPercents;
    for (int i = 0; i < 12; ++i)
        manyPercents += QStringLiteral("a%");
    manyPercents += QStringLiteral("x");
    const QList<Case> cases{{"ordinary text \"kowal\"", QStringLiteral("kowal")},
                            {"many \"%\": (a%)x12 then x", manyPercents},
                            {"only \"%\" x40", QString(40, QLatin1Char('%'))}};

    std::printf("%d rows, the filter applied again after every keystroke\n", rows);
    for (const Case &c : cases) {
        QElapsedTimer timer;
        timer.start();
        qint64 slowest = 0;
        // Each prefix of the text is set in turn, as if typed one key at a time. The slowest
        // single keystroke is kept.
        for (qsizetype i = 1; i <= c.typed.size(); ++i) {
            QElapsedTimer one;
            one.start();
            filter.setFilterText(0, c.typed.left(i));
            slowest = std::max(slowest, one.elapsed());
        }
        std::printf("  %-28s %3lld keystrokes: %6lld ms in all, slowest keystroke %4lld ms, %d rows shown\n", c.name,
                    qlonglong(c.typed.size()), qlonglong(timer.elapsed()), qlonglong(slowest), filter.rowCount());
        // Cleared so that the next case starts from an unfiltered grid.
        filter.setFilterText(0, QString());
    }

    // The former matcher, on a sample: one keystroke of the worst text.
    const int sample = 200;
    // Wrapped in % on both sides to search for the text anywhere in the name.
    const QString pattern = QLatin1Char('%') + manyPercents + QLatin1Char('%');
    QElapsedTimer timer;
    timer.start();
    int shown = 0;
    // The expression is built anew for every row, so its compile time is part of the figure.
    for (int i = 0; i < sample; ++i)
        shown += likeExpression(pattern).match(names.at(i)).hasMatch() ? 1 : 0;
    // Milliseconds per row, scaled by the row count to one keystroke: 0.5 ms a row comes to about
    // 5000 ms for 10,000 rows.
    const double perRow = double(timer.nsecsElapsed()) / 1e6 / sample;
    timer.restart();
    int shownNow = 0;
    // Built once and reused for every row.
    const LikePattern compiled(pattern);
    for (int i = 0; i < sample; ++i)
        shownNow += compiled.matches(names.at(i)) ? 1 : 0;
    const double perRowNow = double(timer.nsecsElapsed()) / 1e6 / sample;
    std::printf("one keystroke of the many-\"%%\" text over %d rows:\n", rows);
    std::printf("  regular expression: %.3f ms per row, about %.0f ms per keystroke (%d of %d sample rows matched)\n",
                perRow, perRow * rows, shown, sample);
    std::printf("  LIKE matcher:       %.4f ms per row, about %.1f ms per keystroke (%d of %d sample rows matched)\n",
                perRowNow, perRowNow * rows, shownNow, sample);
    return 0;
}
