/*
 * Parses and evaluates the small expression language of memo texts. `Parser` is a
 * recursive-descent parser: sums over products over signs over primaries, where primaries are
 * numbers, single-quoted strings, parentheses, field or name references and the calls SUM and
 * STRTOFLOAT, checked while parsing. `evaluate` walks the resulting tree and asks a
 * `ReportEvalContext` for names, fields and sums, converting values with `toNumber` and `toText`.
 * `ReportTextTemplate` splits a memo text into literal parts and bracketed expressions, parses
 * them once and joins their values each time the memo prints.
 */
#include "report/reportexpression.h"

#include "report/reporttexts.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace {

// An identifier starts with a letter or underscore; after that, digits are allowed too.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

class Parser
{
public:
    explicit Parser(const QString &source) : m_src(source) {}

    // Parsing, printing, evaluating and freeing an expression recurse over its nesting,
    // so a damaged layout must not be able to nest or chain without end: it is refused
    // with a message rather than followed until the stack runs out. A real report nests
    // a few levels and holds a few dozen parts, far inside either bound.
    static constexpr int MaxNesting = 64;
    // Caps the nodes made for one expression; `makeNode` fails past it.
    static constexpr int MaxNodes = 2000;

    // The whole source must be consumed, so "1 2" fails at the "2".
    std::unique_ptr<ReportExprNode> parseAll()
    {
        auto node = parseAdditive();
        if (!node)
            return nullptr;
        skipSpace();
        if (m_pos < m_src.size())
            return fail(ReportTexts::text("errUnexpected").arg(m_src.mid(m_pos, 1)));
        return node;
    }

    // The position in the message is 1-based.
    QString error() const
    {
        return ReportTexts::text("errSyntax").arg(m_src, QString::number(m_errorPos + 1), m_error);
    }

private:
    // Only the first message and position are kept, because a failure bubbles up through callers
    // that may call `fail` again. Returning `nullptr` lets node-returning callers pass the result
    // straight on.
    std::nullptr_t fail(const QString &message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
            m_errorPos = m_pos;
        }
        return nullptr;
    }

    void skipSpace()
    {
        while (m_pos < m_src.size() && m_src.at(m_pos).isSpace())
            ++m_pos;
    }

    // Skips whitespace before testing, so the position moves even when nothing matches.
    bool peek(QChar c)
    {
        skipSpace();
        return m_pos < m_src.size() && m_src.at(m_pos) == c;
    }

    bool accept(QChar c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }

    bool expect(QChar c)
    {
        if (accept(c))
            return true;
        if (m_pos >= m_src.size())
            fail(ReportTexts::text("errUnexpectedEnd"));
        else
            fail(ReportTexts::text("errUnexpected").arg(m_src.mid(m_pos, 1)));
        return false;
    }

    // Every node is made here, so that their number is bounded.
    std::unique_ptr<ReportExprNode> makeNode()
    {
        if (++m_nodes > MaxNodes)
            return fail(ReportTexts::text("errTooComplex"));
        return std::make_unique<ReportExprNode>();
    }

    // Takes ownership of both operands; if the node limit is hit they are freed and null is
    // returned.
    std::unique_ptr<ReportExprNode> binary(QChar op, std::unique_ptr<ReportExprNode> left,
                                           std::unique_ptr<ReportExprNode> right)
    {
        auto node = makeNode();
        if (!node)
            return nullptr;
        node->kind = ReportExprNode::Binary;
        node->op = op;
        node->args.push_back(std::move(left));
        node->args.push_back(std::move(right));
        return node;
    }

    // Left-associative: "1-2-3" parses as (1-2)-3, giving -4.
    std::unique_ptr<ReportExprNode> parseAdditive()
    {
        auto left = parseMultiplicative();
        while (left) {
            QChar op;
            if (accept(QLatin1Char('+')))
                op = QLatin1Char('+');
            else if (accept(QLatin1Char('-')))
                op = QLatin1Char('-');
            else
                break;
            auto right = parseMultiplicative();
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    // Products bind tighter than sums, so "1+2*3" gives 7.
    std::unique_ptr<ReportExprNode> parseMultiplicative()
    {
        auto left = parseUnary();
        while (left) {
            QChar op;
            if (accept(QLatin1Char('*')))
                op = QLatin1Char('*');
            else if (accept(QLatin1Char('/')))
                op = QLatin1Char('/');
            else
                break;
            auto right = parseUnary();
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }

    // Every level of nesting (parentheses, signs, call arguments) passes here.
    std::unique_ptr<ReportExprNode> parseUnary()
    {
        // A parenthesised group re-enters through `parseAdditive` and reaches this point again, so
        // each level of parentheses, sign or call argument counts one deeper.
        if (m_depth >= MaxNesting)
            return fail(ReportTexts::text("errTooComplex"));
        ++m_depth;
        auto node = parseUnaryInner();
        --m_depth;
        return node;
    }

    std::unique_ptr<ReportExprNode> parseUnaryInner()
    {
        // Signs recurse, so "--2" is 2. There is no unary plus.
        if (accept(QLatin1Char('-'))) {
            auto operand = parseUnary();
            if (!operand)
                return nullptr;
            auto node = makeNode();
            if (!node)
                return nullptr;
            node->kind = ReportExprNode::Negate;
            node->args.push_back(std::move(operand));
            return node;
        }
        return parsePrimary();
    }

    // "'it''s'" reads as it's. Running out of text before the closing quote is an error.
    bool readQuoted(QChar quote, QString &out)
    {
        // m_pos is on the opening quote; a doubled quote stands for one.
        ++m_pos;
        out.clear();
        while (m_pos < m_src.size()) {
            const QChar c = m_src.at(m_pos++);
            if (c == quote) {
                if (m_pos < m_src.size() && m_src.at(m_pos) == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return true;
            }
            out += c;
        }
        fail(ReportTexts::text("errUnclosedString"));
        return false;
    }

    QString readIdent()
    {
        const int start = m_pos;
        while (m_pos < m_src.size() && isIdentChar(m_src.at(m_pos)))
            ++m_pos;
        return m_src.mid(start, m_pos - start);
    }

    std::unique_ptr<ReportExprNode> parsePrimary()
    {
        skipSpace();
        if (m_pos >= m_src.size())
            return fail(ReportTexts::text("errUnexpectedEnd"));
        const QChar c = m_src.at(m_pos);
        // Digits and dots are taken greedily, and a leading ".5" is accepted. "1.2.3" then fails
        // to convert and is reported as unexpected.
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < m_src.size() && m_src.at(m_pos + 1).isDigit())) {
            const int start = m_pos;
            while (m_pos < m_src.size() && (m_src.at(m_pos).isDigit() || m_src.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            bool ok = false;
            const double v = m_src.mid(start, m_pos - start).toDouble(&ok);
            if (!ok) {
                m_pos = start;
                return fail(ReportTexts::text("errUnexpected").arg(m_src.mid(start, m_pos - start + 1)));
            }
            auto node = makeNode();
            if (!node)
                return nullptr;
            node->value = v;
            return node;
        }
        // String constants use single quotes only; double quotes appear only around field names.
        if (c == QLatin1Char('\'')) {
            QString text;
            if (!readQuoted(c, text))
                return nullptr;
            auto node = makeNode();
            if (!node)
                return nullptr;
            node->value = text;
            return node;
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            auto inner = parseAdditive();
            if (!inner || !expect(QLatin1Char(')')))
                return nullptr;
            return inner;
        }
        // The angle-bracket form takes a name or field but no call.
        if (c == QLatin1Char('<')) {
            ++m_pos;
            skipSpace();
            auto inner = parseReference(false);
            if (!inner || !expect(QLatin1Char('>')))
                return nullptr;
            return inner;
        }
        if (isIdentStart(c))
            return parseReference(true);
        return fail(ReportTexts::text("errUnexpected").arg(QString(c)));
    }

    // A name, a data-set field or (when calls are allowed) a function call.
    std::unique_ptr<ReportExprNode> parseReference(bool allowCall)
    {
        if (m_pos >= m_src.size() || !isIdentStart(m_src.at(m_pos))) {
            if (m_pos >= m_src.size())
                return fail(ReportTexts::text("errUnexpectedEnd"));
            return fail(ReportTexts::text("errUnexpected").arg(m_src.mid(m_pos, 1)));
        }
        const QString ident = readIdent();
        if (m_pos < m_src.size() && m_src.at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            QString field;
            if (m_pos < m_src.size() && m_src.at(m_pos) == QLatin1Char('"')) {
                if (!readQuoted(QLatin1Char('"'), field))
                    return nullptr;
            } else if (m_pos < m_src.size() && isIdentStart(m_src.at(m_pos))) {
                field = readIdent();
            } else {
                if (m_pos >= m_src.size())
                    return fail(ReportTexts::text("errUnexpectedEnd"));
                return fail(ReportTexts::text("errUnexpected").arg(m_src.mid(m_pos, 1)));
            }
            auto node = makeNode();
            if (!node)
                return nullptr;
            node->kind = ReportExprNode::Field;
            node->name = ident;
            node->field = field;
            return node;
        }
        if (allowCall && peek(QLatin1Char('('))) {
            const int callPos = m_pos;
            ++m_pos;
            auto node = makeNode();
            if (!node)
                return nullptr;
            node->kind = ReportExprNode::Call;
            node->name = ident.toUpper();
            if (!accept(QLatin1Char(')'))) {
                do {
                    auto arg = parseAdditive();
                    if (!arg)
                        return nullptr;
                    node->args.push_back(std::move(arg));
                } while (accept(QLatin1Char(',')));
                if (!expect(QLatin1Char(')')))
                    return nullptr;
            }
            // The error position moves to the call's opening parenthesis instead of where parsing
            // stopped.
            if (!checkCall(*node, ident)) {
                m_errorPos = callPos;
                return nullptr;
            }
            return node;
        }
        auto node = makeNode();
        if (!node)
            return nullptr;
        node->kind = ReportExprNode::Name;
        node->name = ident;
        return node;
    }

    // SUM needs exactly two arguments, the second a bare band name, and may not contain another
    // SUM in its first argument. STRTOFLOAT takes one argument. Every other name is refused while
    // parsing.
    bool checkCall(const ReportExprNode &node, const QString &ident)
    {
        if (node.name == QLatin1String("SUM")) {
            if (node.args.size() != 2 || node.args[1]->kind != ReportExprNode::Name) {
                fail(ReportTexts::text("errArgumentCount").arg(ident, QStringLiteral("2")));
                return false;
            }
            bool nested = false;
            ReportExpression::forEach(*node.args[0], [&](const ReportExprNode &n) {
                if (n.kind == ReportExprNode::Call && n.name == QLatin1String("SUM"))
                    nested = true;
            });
            if (nested) {
                fail(ReportTexts::text("errNestedAggregate"));
                return false;
            }
            return true;
        }
        if (node.name == QLatin1String("STRTOFLOAT")) {
            if (node.args.size() != 1) {
                fail(ReportTexts::text("errArgumentCount").arg(ident, QStringLiteral("1")));
                return false;
            }
            return true;
        }
        fail(ReportTexts::text("errUnknownFunction").arg(ident));
        return false;
    }

    QString m_src;
    int m_pos = 0;
    QString m_error;
    int m_errorPos = 0;
    int m_depth = 0;
    int m_nodes = 0;
};

// Uses the system locale without group separators, so 1234567 prints without separators between
// its digit groups.
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A value of any of these types makes "+" join text instead of adding.
bool isTextValue(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QChar || id == QMetaType::QByteArray;
}

bool isNumericValue(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Tries the system locale, then the C locale, then the C locale with commas read as decimal
// points, so "3,5" is still accepted when neither locale reads it. Blank text and infinite or NaN
// results fail.
bool parseNumberText(const QString &raw, double &out)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        QString swapped = text;
        swapped.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(swapped, &ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

namespace ReportExpression {

// On failure the result is null and *error holds the message with its 1-based position.
std::unique_ptr<ReportExprNode> parse(const QString &source, QString *error)
{
    Parser parser(source);
    auto node = parser.parseAll();
    if (!node && error)
        *error = parser.error();
    return node;
}

// Visits the node before its arguments, depth first. The parser's limits keep the recursion
// shallow.
void forEach(const ReportExprNode &node, const std::function<void(const ReportExprNode &)> &visit)
{
    visit(node);
    for (const auto &arg : node.args)
        forEach(*arg, visit);
}

// Invalid and null values count as 0 and booleans as 1 or 0. Any other non-numeric value is read
// as text, so "12.5" gives 12.5 and "abc" fails.
bool toNumber(const QVariant &value, double &number)
{
    if (!value.isValid() || value.isNull()) {
        number = 0;
        return true;
    }
    if (isNumericValue(value)) {
        number = value.toDouble();
        return true;
    }
    if (value.metaType().id() == QMetaType::Bool) {
        number = value.toBool() ? 1 : 0;
        return true;
    }
    return parseNumberText(value.toString(), number);
}

// Numeric values format the same way in every case below. With decimals of 0 or more, 2.5 at 2
// decimals prints 2.50, using the locale's decimal mark. Otherwise integer types print whole and
// floating types with up to 15 significant digits. The check for zero turns -0.0 into "0".
QString toText(const QVariant &value, int decimals)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isNumericValue(value)) {
        const QLocale locale = numberLocale();
        const int id = value.metaType().id();
        const bool integral = id != QMetaType::Double && id != QMetaType::Float;
        if (decimals >= 0)
            return locale.toString(value.toDouble(), 'f', decimals);
        if (integral)
            return locale.toString(value.toLongLong());
        const double d = value.toDouble();
        return locale.toString(d == 0 ? 0.0 : d, 'g', 15);
    }
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return QLocale().toString(value.toTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

// Errors from the context come back through `message`, while nested calls write straight into
// *error.
bool evaluate(const ReportExprNode &node, ReportEvalContext &context, QVariant &result, QString *error)
{
    QString message;
    auto fail = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    switch (node.kind) {
    case ReportExprNode::Constant:
        result = node.value;
        return true;
    case ReportExprNode::Name:
        if (!context.lookupName(node.name, result, message))
            return fail(message);
        return true;
    case ReportExprNode::Field:
        if (!context.lookupField(node.name, node.field, result, message))
            return fail(message);
        return true;
    case ReportExprNode::Call:
        // SUM's arguments are not evaluated here; the context returns the sum it has gathered.
        if (node.name == QLatin1String("SUM")) {
            if (!context.aggregateValue(node, result, message))
                return fail(message);
            return true;
        }
        if (node.name == QLatin1String("STRTOFLOAT")) {
            QVariant arg;
            if (!evaluate(*node.args[0], context, arg, error))
                return false;
            // A blank cell counts as 0 rather than stopping the whole report.
            const QString text = toText(arg).trimmed();
            double number = 0;
            if (!text.isEmpty() && !parseNumberText(text, number))
                return fail(ReportTexts::text("errNotNumber").arg(text));
            result = number;
            return true;
        }
        return fail(ReportTexts::text("errUnknownFunction").arg(node.name));
    case ReportExprNode::Negate: {
        QVariant arg;
        if (!evaluate(*node.args[0], context, arg, error))
            return false;
        double number = 0;
        if (!toNumber(arg, number))
            return fail(ReportTexts::text("errNotNumber").arg(toText(arg)));
        result = -number;
        return true;
    }
    case ReportExprNode::Binary: {
        QVariant left;
        QVariant right;
        if (!evaluate(*node.args[0], context, left, error) || !evaluate(*node.args[1], context, right, error))
            return false;
        // Text on either side joins, so 'Total: ' + 3 gives "Total: 3" and '1' + 2 gives "12".
        // Other operators parse text as numbers, so '2' * 3 gives 6.
        if (node.op == QLatin1Char('+') && (isTextValue(left) || isTextValue(right))) {
            result = toText(left) + toText(right);
            return true;
        }
        double a = 0;
        double b = 0;
        if (!toNumber(left, a))
            return fail(ReportTexts::text("errNotNumber").arg(toText(left)));
        if (!toNumber(right, b))
            return fail(ReportTexts::text("errNotNumber").arg(toText(right)));
        switch (node.op.unicode()) {
        case '+':
            result = a + b;
            return true;
        case '-':
            result = a - b;
            return true;
        case '*':
            result = a * b;
            return true;
        // Only '/' can reach here. Dividing by zero is an error, not an infinite result.
        default:
            if (b == 0)
                return fail(ReportTexts::text("errDivisionByZero"));
            result = a / b;
            return true;
        }
    }
    }
    // Reached only for a node kind not handled above; it fails with an empty message.
    return fail(QString());
}

} // namespace ReportExpression

// Text outside brackets is kept as literal, a stray ']' included. "Total: [SUM(x, B)] EUR" becomes
// a literal, an expression and a literal. Any failure clears all parts, so a template is never
// left half parsed.
bool ReportTextTemplate::parse(const QString &text, QString *error)
{
    m_parts.clear();
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching ']' past nested brackets and quoted texts.
        int depth = 0;
        int j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            // Inside quotes, brackets do not count, so "[ 'a]' ]" is a single expression.
            if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']')) {
                if (--depth == 0)
                    break;
            }
        }
        // An unclosed bracket reports the rest of the text after it.
        if (j >= text.size()) {
            if (error)
                *error = ReportTexts::text("errSyntax")
                             .arg(text.mid(i + 1), QString::number(1), ReportTexts::text("errUnclosedBracket"));
            m_parts.clear();
            return false;
        }
        if (!literal.isEmpty()) {
            Segment part;
            part.literal = literal;
            m_parts.push_back(std::move(part));
            literal.clear();
        }
        Segment part;
        part.source = text.mid(i + 1, j - i - 1);
        part.expr = ReportExpression::parse(part.source, error);
        if (!part.expr) {
            m_parts.clear();
            return false;
        }
        m_parts.push_back(std::move(part));
        i = j + 1;
    }
    if (!literal.isEmpty()) {
        Segment part;
        part.literal = literal;
        m_parts.push_back(std::move(part));
    }
    return true;
}

// Brackets in the text are kept as written, with nothing evaluated.
void ReportTextTemplate::setLiteral(const QString &text)
{
    m_parts.clear();
    Segment part;
    part.literal = text;
    m_parts.push_back(std::move(part));
}

// Literal parts are copied unchanged, and each expression's value is formatted with the memo's
// decimals. The first failing expression stops the whole text.
bool ReportTextTemplate::evaluate(ReportEvalContext &context, int decimals, QString &out, QString *error) const
{
    out.clear();
    for (const Segment &part : m_parts) {
        if (!part.expr) {
            out += part.literal;
            continue;
        }
        QVariant value;
        if (!ReportExpression::evaluate(*part.expr, context, value, error))
            return false;
        out += ReportExpression::toText(value, decimals);
    }
    return true;
}
