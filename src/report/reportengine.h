#pragma once

#include "report/preparedreport.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

class ReportLayout;
class ReportDataSet;

// What the value callback is asked: a name the layout uses, the band being printed
// and, inside a master data band, the 1-based number of its current row (0 elsewhere).
struct ReportValueRequest
{
    QString name;
    QString bandName;
    int recordNo = 0;
    int page = 0;
};

// Answers a name by setting value; leaving it invalid passes the name on to the
// report variables.
using ReportValueCallback = std::function<void(const ReportValueRequest &request, QVariant &value)>;

// Turns a layout and its data into pages. Bands print in list order per page: the
// title, the page header on every page, the master data bands once per row (each
// footer after the rows of the master band before it, and only when that band is
// visible), the summary, and the page footer at the bottom of every page; a band that
// does not fit goes to a new page.
//
// A name in an expression is resolved in this order: Page, PageCount and RecordNo;
// the value callback; the layout's variables; otherwise preparing fails. When a memo
// shows PageCount the report is prepared twice, the second time with the count of
// the first, so callbacks must answer the same way both times.
class ReportEngine
{
public:
    struct Input
    {
        const ReportLayout *layout = nullptr;
        // Keys in lower case.
        QHash<QString, ReportDataSet *> dataSets;
        ReportValueCallback valueCallback;
    };

    // False with *error when an expression is broken or names something unknown, or a
    // band's data set is not registered; output is then empty.
    static bool prepare(const Input &input, PreparedReport &output, QString *error);
};
