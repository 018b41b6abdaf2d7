/*
 * Checks the report expression language end to end: ReportExpression::parse turns a source string
 * into a ReportExprNode tree, evaluate walks that tree against a ReportEvalContext, and toText
 * prints the resulting QVariant. TableContext is an in-memory context whose names, field cells and
 * sum come from hash tables filled by sampleContext. Each data-driven test builds a fresh context
 * and compares either the printed text or a fragment of the error message. ReportTextTemplate is
 * tested the same way for memo texts that mix plain text with bracketed expressions. A last test
 * swaps the default QLocale to check how numbers are printed and read in another region's format.
 */
#include "report/reportexpression.h"
#include "support/testmain.h"

#include <QHash>
#include <QLocale>
#include <QTest>

namespace {

// Names, one data set and sums as plain tables.
class TableContext : public ReportEvalContext
{
public:
    QHash<QString, QVariant> names;                       // lower-case keys
    QHash<QString, QHash<QString, QVariant>> dataSets;    // lower-case keys
    // Returned for every SUM node, whatever its arguments. sampleContext sets it to 1839.75, which
    // is why both sum rows and the sum memo print that number.
    double sum = 0;

    // Lower-cases the asked name before the lookup, which is how "LICENCE_NAME" finds the
    // "licence_name" entry. A miss puts the name, as written, into the error and returns false;
    // evaluationErrors looks for exactly that text.
    bool lookupName(const QString &name, QVariant &value, QString &error) override
    {
        const auto it = names.constFind(name.toLower());
        if (it == names.constEnd()) {
            error = QStringLiteral("unknown name \"%1\"").arg(name);
            return false;
        }
        value = *it;
        return true;
    }
    // Both the data set and the field name are lower-cased, so "DSREPORTWEIGHTINGS1.col3" and
    // dsReportWeightings1."COL3" reach the same cell. The two misses give different messages, so a
    // test can tell which half failed.
    bool lookupField(const QString &dataSet, const QString &field, QVariant &value, QString &error) override
    {
        const auto ds = dataSets.constFind(dataSet.toLower());
        if (ds == dataSets.constEnd()) {
            error = QStringLiteral("unknown data set");
            return false;
        }
        const auto f = ds->constFind(field.toLower());
        if (f == ds->constEnd()) {
            error = QStringLiteral("unknown field");
            return false;
        }
        value = *f;
        return true;
    }
    // Records the second argument's name and answers with sum. It reads args[1] without a size
    // check; the syntaxErrors rows show that a SUM without exactly two arguments, the second being
    // a band name, never parses.
    bool aggregateValue(const ReportExprNode &node, QVariant &value, QString &) override
    {
        lastBand = node.args[1]->name;
        value = sum;
        return true;
    }
    // Name of the band that the latest SUM evaluation asked for.
    QString lastBand;
};

// Builds the fixed data every test evaluates against. It holds text, integer, double and null
// names, and one data set whose cells are a point decimal, a comma decimal, an empty string under
// a key with a blank, and a text that is no number.
TableContext sampleContext()
{
    TableContext c;
    c.names.insert(QStringLiteral("licence_name"), QStringLiteral("Waga"));
    c.names.insert(QStringLiteral("f_040_value"), QStringLiteral("12.50 kg"));
    c.names.insert(QStringLiteral("count"), 4);
    c.names.insert(QStringLiteral("half"), 0.5);
    c.names.insert(QStringLiteral("empty"), QVariant());
    // operator[] creates the data set entry on first use, so the following lines add to the same
    // inner table.
    c.dataSets[QStringLiteral("dsreportweightings1")].insert(QStringLiteral("col3"), QStringLiteral("1234.50"));
    c.dataSets[QStringLiteral("dsreportweightings1")].insert(QStringLiteral("col4"), QStringLiteral("7,25"));
    // A key with a blank can only be reached through the quoted field form "COL 5".
    c.dataSets[QStringLiteral("dsreportweightings1")].insert(QStringLiteral("col 5"), QStringLiteral(""));
    c.dataSets[QStringLiteral("dsreportweightings1")].insert(QStringLiteral("col6"), QStringLiteral("n/a"));
    c.sum = 1839.75;
    return c;
}

} // namespace

// Each slot with a _data twin is table-driven: QTest runs it once for every row that the matching
// _data function adds.
class TestReportExpression : public QObject
{
    Q_OBJECT
private slots:
    void evaluates_data();
    void evaluates();
    void syntaxErrors_data();
    void syntaxErrors();
    void evaluationErrors_data();
    void evaluationErrors();
    void sumNamesItsBand();
    void templates_data();
    void templates();
    void unclosedBracketInTemplate();
    void numbersPrintInTheRegionalFormat();
};

// Each row pairs a source with its printed result, using the data from sampleContext. For example,
// "count * 2 + half" is 4 * 2 + 0.5 = 8.5, and "(count + 2) * (1 - half)" is 6 * 0.5 = 3, which
// prints with no decimal part.
void TestReportExpression::evaluates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    QTest::addRow("name") << "licence_name" << "Waga";
    QTest::addRow("name in other case") << "LICENCE_NAME" << "Waga";
    QTest::addRow("name in angle brackets") << "<F_040_VALUE>" << "12.50 kg";
    QTest::addRow("field quoted") << "dsReportWeightings1.\"COL3\"" << "1234.50";
    QTest::addRow("field in angle brackets") << "<dsReportWeightings1.\"COL3\">" << "1234.50";
    QTest::addRow("field unquoted, other case") << "DSREPORTWEIGHTINGS1.col3" << "1234.50";
    QTest::addRow("field with a blank") << "dsReportWeightings1.\"COL 5\"" << "";
    // Two quotes inside a quoted text stand for one quote.
    QTest::addRow("text constant") << "'it''s'" << "it's";
    QTest::addRow("number constant") << "12.5" << "12.5";
    QTest::addRow("arithmetic") << "count * 2 + half" << "8.5";
    QTest::addRow("precedence and parentheses") << "(count + 2) * (1 - half)" << "3";
    QTest::addRow("negation") << "-count + 1" << "-3";
    QTest::addRow("division") << "count / 8" << "0.5";
    // A + with a text side joins as text, so the integer count prints as "4" after "Waga ".
    QTest::addRow("text joins with +") << "licence_name + ' ' + count" << "Waga 4";
    QTest::addRow("StrToFloat with point") << "StrToFloat(<dsReportWeightings1.\"COL3\">)" << "1234.5";
    // The comma decimal "7,25" is read as 7.25, so doubling it gives 14.5.
    QTest::addRow("StrToFloat with comma") << "StrToFloat(dsReportWeightings1.\"COL4\") * 2" << "14.5";
    // An empty cell converts to 0 instead of failing.
    QTest::addRow("StrToFloat of a blank cell") << "strtofloat(dsReportWeightings1.\"COL 5\")" << "0";
    QTest::addRow("null prints nothing") << "empty" << "";
    // The band argument is only a name handed to aggregateValue; the value itself comes from
    // TableContext::sum.
    QTest::addRow("sum") << "SUM(StrToFloat(<dsReportWeightings1.\"COL3\">), MasterDataWeightings)" << "1839.75";
    // Blanks may stand between any two tokens, even inside the angle brackets.
    QTest::addRow("spaces everywhere") << "  SUM ( StrToFloat ( < dsReportWeightings1.\"COL3\" > ) , MasterData1 )  "
                                       << "1839.75";
}

// Parses, evaluates against a fresh context and compares the toText result. If parse or evaluate
// fails, its message becomes the failure text.
void TestReportExpression::evaluates()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QString error;
    auto node = ReportExpression::parse(expression, &error);
    QVERIFY2(node, qPrintable(error));
    TableContext context = sampleContext();
    QVariant value;
    QVERIFY2(ReportExpression::evaluate(*node, context, value, &error), qPrintable(error));
    QCOMPARE(ReportExpression::toText(value), expected);
}

// Expected texts are fragments, because syntaxErrors only checks that the message contains them.
// Positions count from 1: in "count ; 2" the semicolon is the seventh character.
void TestReportExpression::syntaxErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // Even an empty source reports a position, the first one.
    QTest::addRow("empty") << "" << "at position 1: the expression ends too early";
    QTest::addRow("dangling operator") << "count +" << "the expression ends too early";
    QTest::addRow("open parenthesis") << "(count + 1" << "the expression ends too early";
    QTest::addRow("unclosed text") << "'abc" << "a text in quotes is not closed";
    QTest::addRow("unclosed field name") << "ds.\"COL1" << "a text in quotes is not closed";
    QTest::addRow("field without name") << "ds." << "the expression ends too early";
    QTest::addRow("stray character") << "count ; 2" << "at position 7: unexpected \";\"";
    // Function names are checked while parsing, so an unknown function never reaches evaluate.
    QTest::addRow("unknown function") << "Upper(licence_name)" << "unknown function Upper";
    QTest::addRow("SUM without band") << "SUM(count)" << "SUM takes 2 argument(s)";
    // The second SUM argument must be a band name; a number there counts as a wrong argument list.
    QTest::addRow("SUM with expression as band") << "SUM(count, 1)" << "SUM takes 2 argument(s)";
    QTest::addRow("SUM inside SUM") << "SUM(SUM(count, B), B)" << "SUM cannot hold another SUM";
    QTest::addRow("StrToFloat without argument") << "StrToFloat()" << "StrToFloat takes 1 argument(s)";
    QTest::addRow("unclosed angle bracket") << "<licence_name" << "the expression ends too early";
    // Angle brackets hold only a name or a field, not a call.
    QTest::addRow("call in angle brackets") << "<SUM(count, B)>" << "unexpected \"(\"";
}

// Besides containing the fragment, every syntax error must begin with the whole source inside
// "error in [...]". That way a message found in a log shows which expression caused it.
void TestReportExpression::syntaxErrors()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QString error;
    QVERIFY(!ReportExpression::parse(expression, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY2(error.startsWith(QStringLiteral("error in [%1]").arg(expression)), qPrintable(error));
}

// These sources all parse; the failure comes only from evaluate, through a context lookup or a
// number conversion. In the last row half - 0.5 is 0, so count is divided by zero.
void TestReportExpression::evaluationErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    QTest::addRow("unknown name") << "F_999_VALUE" << "unknown name \"F_999_VALUE\"";
    QTest::addRow("unknown data set") << "dsOther.\"COL1\"" << "unknown data set";
    QTest::addRow("unknown field") << "dsReportWeightings1.\"COL9\"" << "unknown field";
    QTest::addRow("text that is no number") << "StrToFloat(dsReportWeightings1.\"COL6\")" << "\"n/a\" is not a number";
    QTest::addRow("arithmetic on text") << "licence_name * 2" << "\"Waga\" is not a number";
    QTest::addRow("division by zero") << "count / (half - 0.5)" << "division by zero";
}

// The parse must succeed first, so a row that cannot even be parsed fails here instead of passing
// as an evaluation error.
void TestReportExpression::evaluationErrors()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QString error;
    auto node = ReportExpression::parse(expression, &error);
    QVERIFY2(node, qPrintable(error));
    TableContext context = sampleContext();
    QVariant value;
    QVERIFY(!ReportExpression::evaluate(*node, context, value, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
}

// Checks the tree that parse builds for a SUM. The root is a Call named SUM with two args; the
// second is a Name node that keeps the band name as written. The first is the StrToFloat call,
// whose own first argument is a Field node with the unquoted field name COL3.
void TestReportExpression::sumNamesItsBand()
{
    QString error;
    auto node = ReportExpression::parse(
        QStringLiteral("SUM(StrToFloat(<dsReportWeightings1.\"COL3\">), MasterDataWeightings)"), &error);
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(node->kind, ReportExprNode::Call);
    QCOMPARE(node->name, QStringLiteral("SUM"));
    QCOMPARE(node->args.size(), size_t(2));
    QCOMPARE(node->args[1]->kind, ReportExprNode::Name);
    QCOMPARE(node->args[1]->name, QStringLiteral("MasterDataWeightings"));
    QCOMPARE(node->args[0]->args[0]->kind, ReportExprNode::Field);
    QCOMPARE(node->args[0]->args[0]->field, QStringLiteral("COL3"));
}

// A decimals value of -1 leaves numbers as toText prints them by default. A value of 2 pads every
// number to two places while text values stay as they are, so half gives 0.50 and count gives
// 4.00.
void TestReportExpression::templates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::addRow("plain text") << "Weighing receipt" << -1 << "Weighing receipt";
    QTest::addRow("one expression") << "[licence_name]" << -1 << "Waga";
    QTest::addRow("text around expressions") << "Net: [F_040_VALUE] of [count]" << -1 << "Net: 12.50 kg of 4";
    QTest::addRow("sum memo of the weighing report")
        << "Gross: [SUM(StrToFloat(<dsReportWeightings1.\"COL3\">), MasterDataWeightings)]" << -1
        << "Gross: 1839.75";
    QTest::addRow("decimals for numbers") << "[half] [count] [licence_name]" << 2 << "0.50 4.00 Waga";
    // A [ or ] inside a quoted text belongs to the expression and does not end it.
    QTest::addRow("brackets inside a quoted text") << "[licence_name + ' [x]']" << -1 << "Waga [x]";
    // A ] with no opening [ stays plain text.
    QTest::addRow("closing bracket alone stays") << "a ] b" << -1 << "a ] b";
    QTest::addRow("line breaks stay") << "[licence_name]\n[count]" << -1 << "Waga\n4";
}

// parse splits the text once; evaluate then fills the output from the context, using the given
// number of decimals.
void TestReportExpression::templates()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    ReportTextTemplate tpl;
    QString error;
    QVERIFY2(tpl.parse(text, &error), qPrintable(error));
    TableContext context = sampleContext();
    QString out;
    QVERIFY2(tpl.evaluate(context, decimals, out, &error), qPrintable(error));
    QCOMPARE(out, expected);
}

// A failed parse must leave parts() empty, so no half-read template is kept.
void TestReportExpression::unclosedBracketInTemplate()
{
    ReportTextTemplate tpl;
    QString error;
    QVERIFY(!tpl.parse(QStringLiteral("Net: [F_042_VALUE"), &error));
    QVERIFY2(error.contains(QLatin1String("a [ is not closed")), qPrintable(error));
    QVERIFY(tpl.parts().empty());
}

// Sets Polish as the default locale, collects every result and restores the saved locale before
// any QCOMPARE. A failing QCOMPARE returns from the test at once, and without this order the
// Polish default would carry over into later tests.
void TestReportExpression::numbersPrintInTheRegionalFormat()
{
    // A default-constructed QLocale is a copy of the current default locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QString sum = ReportExpression::toText(1234567.5);
    // With two decimals, 12.5 prints as 12,50 in this locale.
    const QString fixed = ReportExpression::toText(12.5, 2);
    double parsed = 0;
    // toNumber accepts both the locale's comma and a point. parsed keeps the last result, 12.75
    // from the point form.
    const bool ok = ReportExpression::toNumber(QStringLiteral("12,75"), parsed);
    const bool okPoint = ReportExpression::toNumber(QStringLiteral("12.75"), parsed);
    QLocale::setDefault(saved);
    // No group separators: a sum prints as one number.
    QCOMPARE(sum, QStringLiteral("1234567,5"));
    QCOMPARE(fixed, QStringLiteral("12,50"));
    QVERIFY(ok);
    QVERIFY(okPoint);
    QCOMPARE(parsed, 12.75);
}

TARVALO_TEST_MAIN(TestReportExpression)
#include "tst_reportexpression.moc"
