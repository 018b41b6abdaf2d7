/*
 * Feeds mutated inputs to the expression parser and to the memo template through
 * DocumentFuzz::Run, and also gives both of them very deep or very long sources. For each input
 * the check is that it either gives a value or fails with a message. FuzzContext answers names,
 * fields and sums from fixed static tables, so every run sees the same data. The read lambdas turn
 * each outcome into a DocumentFuzz::Result whose view text holds either the typed value or a
 * prefixed error, and silentFailure flags rejections whose text carries no message.
 * deepExpressions pairs each deep source with the value it must give, or with an empty value when
 * it must be refused.
 */
#include "report/reportexpression.h"
#include "support/documentfuzz.h"
#include "support/testmain.h"

#include <QHash>
#include <QTest>

namespace {

// A few names, one data set and a sum, as a report's bands would give them.
class FuzzContext : public ReportEvalContext
{
public:
    // The names cover the edge cases that mutations combine: zero for division, 1e308 so sums can
    // leave the double range, a null, and a text holding a comma number with a unit.
    bool lookupName(const QString &name, QVariant &value, QString &error) override
    {
        // Being static, the table is built once and shared by every call.
        static const QHash<QString, QVariant> names = {
            {QStringLiteral("page"), 2},          {QStringLiteral("licence_name"), QStringLiteral("Waga")},
            {QStringLiteral("zero"), 0},          {QStringLiteral("huge"), 1e308},
            {QStringLiteral("empty"), QVariant()}, {QStringLiteral("text"), QStringLiteral("12,5 kg")}};
        const auto it = names.constFind(name.toLower());
        if (it == names.constEnd()) {
            error = QStringLiteral("unknown name \"%1\"").arg(name);
            return false;
        }
        value = *it;
        return true;
    }
    bool lookupField(const QString &dataSet, const QString &field, QVariant &value, QString &error) override
    {
        // Only the data set named ds exists, in any letter case.
        if (dataSet.compare(QLatin1String("ds"), Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("unknown data set");
            return false;
        }
        // The cells are one text, one integer and one null.
        static const QHash<QString, QVariant> fields = {{QStringLiteral("col1"), QStringLiteral("1234.50")},
                                                        {QStringLiteral("col2"), -3},
                                                        {QStringLiteral("col3"), QVariant()}};
        const auto f = fields.constFind(field.toLower());
        if (f == fields.constEnd()) {
            error = QStringLiteral("unknown field");
            return false;
        }
        value = *f;
        return true;
    }
    // Every SUM gives 7.25, whatever its arguments.
    bool aggregateValue(const ReportExprNode &, QVariant &value, QString &) override
    {
        value = 7.25;
        return true;
    }
};

// Pieces of the expression language that mutations put in.
const QList<QByteArray> kTokens = {
    "[", "]", "(", ")", "<", ">", "'", "''", "\"", ".", ",", "+", "-", "*", "/", "SUM(", "StrToFloat(", "sum(",
    "MasterData1", "ds.", "ds.\"COL1\"", "<ds.\"col2\">", "ds.COL3", "Page", "licence_name", "zero", "huge",
    "empty", "text", "1e308", "0.5", "-0", "9999999999999999999999", ".5", "1.", "  ", "\t", "\xc4\x85", "\0"};

// Prints the value's type name next to its text with two decimals. Two runs that print the same
// text but give different types, such as an integer and a double, therefore still differ. A
// variant with no type name shows as "null".
QString valueText(const QVariant &value)
{
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(value.typeName() ? value.typeName() : "null"),
                                       ReportExpression::toText(value, 2));
}

// A failure without a message leaves the user nothing to mend.
QString silentFailure(const QByteArray &, const DocumentFuzz::Result &result)
{
    // A rejected result counts as a fault when its view is empty or ends with a colon. Accepted
    // results, and rejections with any other text, give an empty string, which means no fault.
    return !result.accepted && (result.view.isEmpty() || result.view.endsWith(QLatin1Char(':')))
               ? QStringLiteral("failed without a message: {%1}").arg(result.view)
               : QString();
}
} // namespace

// Expressions come from layout files that a designer, another station or a person wrote:
// whatever they hold, parsing and printing never crash, give the same result every time,
// and a failure says what is wrong.
class TestReportFuzz : public QObject
{
    Q_OBJECT
private slots:
    void expressions();
    void memoTexts();
    void deepExpressions_data();
    void deepExpressions();
};

// Each input is read as UTF-8 and, if it parses, evaluated against a fresh FuzzContext. The Result
// carries either the typed value or the failing stage with its message, so runs can be compared on
// either outcome.
void TestReportFuzz::expressions()
{
    const auto read = [](const QByteArray &bytes) {
        DocumentFuzz::Result result;
        QString error;
        const std::unique_ptr<ReportExprNode> node = ReportExpression::parse(QString::fromUtf8(bytes), &error);
        if (!node)
            return DocumentFuzz::Result{false, QStringLiteral("parse: ") + error};
        FuzzContext context;
        QVariant value;
        // The error is cleared between the stages, so only the evaluate message follows the
        // "evaluate: " prefix.
        error.clear();
        if (!ReportExpression::evaluate(*node, context, value, &error))
            return DocumentFuzz::Result{false, QStringLiteral("evaluate: ") + error};
        return DocumentFuzz::Result{true, valueText(value)};
    };
    // The seeds cover each construct: SUM with a field in angle brackets, a name in another case,
    // text joining, a double minus with nested arithmetic, a name in angle brackets, and a comma
    // decimal inside a quoted text.
    const QList<QByteArray> seeds = {"SUM(StrToFloat(<ds.\"COL1\">), MasterData1)", "Page + 1", "'a' + licence_name",
                                     "(ds.col2 - -2.5) * 4 / 2", "<text>", "StrToFloat('1,5') + 0.25"};
    DocumentFuzz::Options options;
    options.tokens = kTokens;
    options.maxInputLength = 120;
    options.mutatedInputs = 3000;
    // Run returns one text per fault it finds. The test passes only when there are none, and
    // otherwise prints them all.
    const QStringList faults = DocumentFuzz::Run(read, seeds, options, {}, silentFailure);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestReportFuzz::memoTexts()
{
    // Works like expressions, but on whole memo texts evaluated with two decimals, so brackets,
    // quotes and the text around expressions are mutated together.
    const auto read = [](const QByteArray &bytes) {
        ReportTextTemplate memo;
        QString error;
        if (!memo.parse(QString::fromUtf8(bytes), &error))
            return DocumentFuzz::Result{false, QStringLiteral("parse: ") + error};
        FuzzContext context;
        QString out;
        error.clear();
        if (!memo.evaluate(context, 2, out, &error))
            return DocumentFuzz::Result{false, QStringLiteral("evaluate: ") + error};
        return DocumentFuzz::Result{true, out};
    };
    const QList<QByteArray> seeds = {"Licence: [licence_name], page [Page] of [Page]",
                                     "Net [SUM(StrToFloat(<ds.\"COL1\">), MasterData1)] kg",
                                     "no expressions at all", "[ds.col2][text]"};
    DocumentFuzz::Options options;
    options.tokens = kTokens;
    options.maxInputLength = 160;
    const QStringList faults = DocumentFuzz::Run(read, seeds, options, {}, silentFailure);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Random inputs are short; a layout may hold a long one. Nesting or chaining deeper than
// any report needs is refused with a message, not followed until the stack runs out; what a
// report may really hold still works.
void TestReportFuzz::deepExpressions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("value"); // empty: refused
    // 200000 levels or terms is far more than the parser accepts. The 60-level and 900-term rows
    // show what it must still accept.
    const int n = 200000;
    QTest::addRow("parentheses") << QString(n, QLatin1Char('(')) + QLatin1Char('1') + QString(n, QLatin1Char(')'))
                                 << QString();
    QTest::addRow("signs") << QString(n, QLatin1Char('-')) + QLatin1Char('1') << QString();
    QTest::addRow("sums") << QStringLiteral("1") + QStringLiteral("+1").repeated(n) << QString();
    QTest::addRow("products") << QStringLiteral("2") + QStringLiteral("*1").repeated(n) << QString();
    QTest::addRow("calls") << QStringLiteral("StrToFloat(").repeated(n) + QLatin1Char('1') + QString(n, QLatin1Char(')'))
                           << QString();
    QTest::addRow("unclosed") << QString(n, QLatin1Char('(')) << QString();
    // An unclosed SUM whose argument keeps opening parentheses must still be refused for its
    // depth, not only for ending too early.
    QTest::addRow("arguments") << QStringLiteral("SUM(") + QStringLiteral("(1+").repeated(n) << QString();
    // 70 levels are already refused while 60 still parse, so the limit lies between those two
    // depths.
    QTest::addRow("70 parentheses") << QString(70, QLatin1Char('(')) + QLatin1Char('7') + QString(70, QLatin1Char(')'))
                                    << QString();
    QTest::addRow("60 parentheses") << QString(60, QLatin1Char('(')) + QLatin1Char('7') + QString(60, QLatin1Char(')'))
                                    << QStringLiteral("7");
    // Sixty minus signs cancel in pairs, so the value is 7.
    QTest::addRow("60 signs") << QString(60, QLatin1Char('-')) + QLatin1Char('7') << QStringLiteral("7");
    // 899 copies of "+1" after the first 1 make 900 terms, which sum to 900.
    QTest::addRow("900 terms") << QStringLiteral("1") + QStringLiteral("+1").repeated(899) << QStringLiteral("900");
}

// Refused rows must fail with both a position and the depth message; accepted rows must evaluate
// to the given text. Errors are cut to their last 200 characters, because a syntax message begins
// with the whole source, which here can run to hundreds of thousands of characters.
void TestReportFuzz::deepExpressions()
{
    QFETCH(QString, source);
    QFETCH(QString, value);
    QString error;
    const std::unique_ptr<ReportExprNode> node = ReportExpression::parse(source, &error);
    if (value.isEmpty()) {
        QVERIFY(!node);
        QVERIFY2(error.contains(QLatin1String("at position")), qPrintable(error.right(200)));
        QVERIFY2(error.contains(QLatin1String("nested too deeply or is too long")), qPrintable(error.right(200)));
    } else {
        QVERIFY2(node, qPrintable(error.right(200)));
        FuzzContext context;
        QVariant result;
        QVERIFY2(ReportExpression::evaluate(*node, context, result, &error), qPrintable(error));
        QCOMPARE(ReportExpression::toText(result), value);
    }
    // The same inside a memo text.
    ReportTextTemplate memo;
    error.clear();
    // The same source wrapped in a memo must parse exactly when the plain expression does.
    const bool parsed = memo.parse(QStringLiteral("Net [") + source + QStringLiteral("] kg"), &error);
    QCOMPARE(parsed, !value.isEmpty());
    // A successful parse must leave the just-cleared error empty, and a failure must fill it.
    QCOMPARE(error.isEmpty(), parsed);
    if (!parsed)
        QVERIFY2(error.contains(QLatin1String("nested too deeply or is too long")), qPrintable(error.right(200)));
}

TARVALO_TEST_MAIN(TestReportFuzz)
#include "tst_reportfuzz.moc"
