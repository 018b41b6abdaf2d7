#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// Expressions inside the [brackets] of a memo text. Layouts run no scripts; an
// expression is one of:
//   a name             [licence_name]  [Page]  [PageCount]  [RecordNo]
//   a data-set field   [ds."COL1"]  [<ds."COL1">]  [ds.COL1]
//   a text or number   ['text']  [12.5]
//   a function         [SUM(StrToFloat(<ds."COL3">), MasterData1)]  [StrToFloat(x)]
//   arithmetic         + - * / and parentheses; + joins texts when either side is a text
// A name in <angle brackets> means the same as without them. Names, data-set names,
// field names and function names are compared without regard to case.
struct ReportExprNode
{
    enum Kind { Constant, Name, Field, Call, Negate, Binary };

    Kind kind = Constant;
    QVariant value;    // Constant
    QString name;      // Name; Field: the data set; Call: the function in capitals
    QString field;     // Field
    QChar op;          // Binary: + - * /
    std::vector<std::unique_ptr<ReportExprNode>> args;
};

// What an expression reads from the report while it is evaluated.
class ReportEvalContext
{
public:
    virtual ~ReportEvalContext() = default;
    // False with error filled when the name is unknown.
    virtual bool lookupName(const QString &name, QVariant &value, QString &error) = 0;
    virtual bool lookupField(const QString &dataSet, const QString &field, QVariant &value, QString &error) = 0;
    // The running value of a SUM node (its band is args[1]->name).
    virtual bool aggregateValue(const ReportExprNode &node, QVariant &value, QString &error) = 0;
};

namespace ReportExpression {

// Parses the text between the brackets; null with *error (position counted from 1).
std::unique_ptr<ReportExprNode> parse(const QString &source, QString *error);
bool evaluate(const ReportExprNode &node, ReportEvalContext &context, QVariant &result, QString *error);

// Calls visit for the node and every node below it.
void forEach(const ReportExprNode &node, const std::function<void(const ReportExprNode &)> &visit);

// The text a value prints as: numbers in the regional format without group
// separators (with `decimals` decimals when it is 0 or more), dates and times in the
// short regional format, null as nothing.
QString toText(const QVariant &value, int decimals = -1);
// A number from a value; texts are read in the regional format or plain (no group
// separators), with either '.' or ',' as decimal separator.
bool toNumber(const QVariant &value, double &number);

} // namespace ReportExpression

// A memo text split into literal parts and parsed [expressions].
class ReportTextTemplate
{
public:
    struct Segment
    {
        QString literal;
        QString source;                      // the expression's text, without brackets
        std::unique_ptr<ReportExprNode> expr; // null for a literal part
    };

    // False with *error when a bracket is not closed or an expression is broken.
    bool parse(const QString &text, QString *error);
    // Literal text only (expressions off).
    void setLiteral(const QString &text);

    const std::vector<Segment> &parts() const { return m_parts; }
    bool evaluate(ReportEvalContext &context, int decimals, QString &out, QString *error) const;

private:
    std::vector<Segment> m_parts;
};
