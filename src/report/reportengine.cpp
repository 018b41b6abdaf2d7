/*
 * Turns a report layout into prepared pages. `EngineRun::run` first compiles every memo on the
 * visible pages into a text template, and records each SUM call with the master band that feeds it
 * and each band that shows Page or PageCount. It then lays the pages out once, and a second time
 * when PageCount is used. During a pass, `runPage` walks the bands, `runMaster` steps the data set
 * through its rows, and `outputBand` builds each band and places it, starting a new page when the
 * band does not fit. The same object is the expression context: it answers names, fields and sums
 * from its current page, record and band.
 */
#include "report/reportengine.h"

#include "report/reportdataset.h"
#include "report/reportexpression.h"
#include "report/reportlayout.h"
#include "report/reportrenderer.h"
#include "report/reporttextgrid.h"
#include "report/reporttexts.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Tolerance for position comparisons. A band ending a rounding error past the limit still fits,
// and an endless text page measuring 12.0000001 rows rounds to 12 rows, not 13.
constexpr double Epsilon = 1e-6;

// One preparation of a layout; it is its own expression context.
class EngineRun : public ReportEvalContext
{
public:
    // Only a reference to the input is kept, so the layout, data sets and callback must outlive
    // the run. The data sets' record numbers are moved while it runs.
    explicit EngineRun(const ReportEngine::Input &input) : m_in(input) {}

    // Templates are parsed once and reused by both passes. In the first pass PageCount reads 0,
    // because m_totalPages has not been set yet.
    bool run(PreparedReport &output, QString *error)
    {
        if (!parseTemplates(error))
            return false;
        if (!pass(output, error))
            return false;
        if (m_usesPageCount) {
            // The first pass left its pages in output, so their count is the total that the second
            // pass prints for PageCount.
            m_totalPages = output.pageCount();
            if (!pass(output, error))
                return false;
        }
        output.title = m_in.layout->title();
        return true;
    }

    // The built-in names are matched case-insensitively and checked first, so neither the callback
    // nor a layout variable can replace them. RecordNo is 0 outside master data rows.
    bool lookupName(const QString &name, QVariant &value, QString &error) override
    {
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
            value = m_pageNo;
            return true;
        }
        if (name.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0) {
            value = m_totalPages;
            return true;
        }
        if (name.compare(QLatin1String("RecordNo"), Qt::CaseInsensitive) == 0) {
            value = m_recordNo;
            return true;
        }
        // The callback is asked before the layout variables, so a valid answer shadows a variable
        // of the same name, while an invalid one falls through to it.
        if (m_in.valueCallback) {
            ReportValueRequest request;
            request.name = name;
            request.bandName = m_band ? m_band->name() : QString();
            request.recordNo = m_recordNo;
            request.page = m_pageNo;
            QVariant answer;
            m_in.valueCallback(request, answer);
            if (answer.isValid()) {
                value = answer;
                return true;
            }
        }
        if (m_in.layout->hasVariable(name)) {
            value = m_in.layout->variable(name);
            return true;
        }
        error = ReportTexts::text("errUnknownName").arg(name);
        return false;
    }

    // The data set is found through its lower-cased name, matching the input keys, but the cache
    // is keyed by the name as written. So "Orders" and "orders" get separate entries for the same
    // set. Failed lookups are not cached.
    bool lookupField(const QString &dataSet, const QString &field, QVariant &value, QString &error) override
    {
        // A field is read for every row of its band: its data set and column are found
        // once a run.
        QHash<QString, FieldRef> &fields = m_fieldRefs[dataSet];
        auto ref = fields.constFind(field);
        if (ref == fields.constEnd()) {
            ReportDataSet *found = m_in.dataSets.value(dataSet.toLower());
            if (!found) {
                error = ReportTexts::text("errUnknownDataSet").arg(dataSet);
                return false;
            }
            const int column = found->fieldIndex(field);
            if (column < 0) {
                error = ReportTexts::text("errUnknownField").arg(dataSet, field);
                return false;
            }
            ref = fields.insert(field, FieldRef{found, column});
        }
        ReportDataSet *ds = ref->dataSet;
        const int index = ref->index;
        // Record numbers are 1-based, with 0 meaning none. Record 3 reads row 2, and record 0
        // reads row 0. After `runMaster` the set keeps its last record, so a footer shows the last
        // row's values.
        const int row = qMax(ds->recordNo(), 1) - 1;
        value = row < ds->rowCount() ? ds->value(row, index) : QVariant();
        return true;
    }

    // The node is found by its address, so only SUM nodes registered by `parseTemplates` have a
    // value. The value is the running sum of the rows accumulated so far.
    bool aggregateValue(const ReportExprNode &node, QVariant &value, QString &error) override
    {
        const auto it = m_aggregateIndex.find(&node);
        if (it == m_aggregateIndex.end()) {
            error = ReportTexts::text("errAggregateBand").arg(node.args[1]->name);
            return false;
        }
        value = m_aggregates[it->second].sum;
        return true;
    }

private:
    // One SUM call: the node whose first argument is summed, the master band whose rows feed it,
    // the memo named in error messages, and the running sum, which `pass` resets.
    struct Aggregate
    {
        const ReportExprNode *node;
        const ReportBand *band;
        const ReportMemo *memo;
        double sum = 0;
    };

    // A band laid out but not yet placed: items relative to the band's top-left corner.
    struct BuiltBand
    {
        double height = 0;
        QList<PreparedItem> items;
    };

    // Wraps a message with the memo's name and the name of its band, or an empty band name when
    // the memo has none.
    QString memoError(const ReportMemo *memo, const QString &message) const
    {
        const ReportBand *band = memo->band();
        return ReportTexts::text("errInMemo").arg(memo->name(), band ? band->name() : QString(), message);
    }

    // Master bands are gathered from every page, hidden ones too, by lower-cased name, so SUM's
    // band argument matches case-insensitively. Memos are compiled only on visible pages, and
    // memos without expressions become one literal part.
    bool parseTemplates(QString *error)
    {
        QHash<QString, const ReportBand *> masterBands;
        for (const ReportPage *page : m_in.layout->pages())
            for (const ReportBand *band : page->bands())
                if (band->kind() == ReportBand::MasterData)
                    masterBands.insert(band->name().toLower(), band);

        for (const ReportPage *page : m_in.layout->pages()) {
            if (!page->isVisible())
                continue;
            for (const ReportBand *band : page->bands()) {
                for (const ReportComponent *object : band->objects()) {
                    const auto *memo = qobject_cast<const ReportMemo *>(object);
                    if (!memo)
                        continue;
                    auto tpl = std::make_unique<ReportTextTemplate>();
                    if (!memo->hasExpressions()) {
                        tpl->setLiteral(memo->text());
                    } else {
                        QString message;
                        if (!tpl->parse(memo->text(), &message)) {
                            if (error)
                                *error = memoError(memo, message);
                            return false;
                        }
                    }
                    for (const auto &part : tpl->parts()) {
                        if (!part.expr)
                            continue;
                        bool ok = true;
                        // `forEach` keeps visiting after the lambda returns, so `ok` keeps the
                        // first error message from being overwritten by a later bad SUM in the
                        // same expression.
                        ReportExpression::forEach(*part.expr, [&](const ReportExprNode &n) {
                            if (n.kind == ReportExprNode::Name
                                && n.name.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0)
                                m_usesPageCount = true;
                            // `outputBand` rebuilds these bands after a page break, so their Page
                            // or PageCount shows the new page.
                            if (n.kind == ReportExprNode::Name
                                && (n.name.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0
                                    || n.name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0))
                                m_pageDependent.insert(band);
                            // An exact match is enough because the parser stores call names
                            // upper-cased.
                            if (n.kind == ReportExprNode::Call && n.name == QLatin1String("SUM")) {
                                const ReportBand *target = masterBands.value(n.args[1]->name.toLower());
                                if (!target) {
                                    if (ok && error)
                                        *error = memoError(
                                            memo, ReportTexts::text("errAggregateBand").arg(n.args[1]->name));
                                    ok = false;
                                    return;
                                }
                                // Node addresses stay valid because the template is kept behind a
                                // `unique_ptr` that is moved into `m_templates`.
                                m_aggregateIndex[&n] = m_aggregates.size();
                                m_aggregates.push_back({&n, target, memo, 0});
                            }
                        });
                        if (!ok)
                            return false;
                    }
                    m_templates[memo] = std::move(tpl);
                }
            }
        }
        return true;
    }

    // All per-pass state is reset, so the second pass starts exactly like the first. That covers
    // page and record counters, sums and the data sets' record numbers. On failure the partial
    // output is cleared.
    bool pass(PreparedReport &output, QString *error)
    {
        output.clear();
        m_pages = &output.pages;
        m_pageNo = 0;
        m_recordNo = 0;
        m_band = nullptr;
        for (Aggregate &a : m_aggregates)
            a.sum = 0;
        for (ReportDataSet *ds : std::as_const(m_in.dataSets))
            ds->setRecordNo(0);

        for (const ReportPage *page : m_in.layout->pages()) {
            if (!page->isVisible())
                continue;
            if (!runPage(page, error)) {
                output.clear();
                return false;
            }
        }
        return true;
    }

    // --- page geometry -------------------------------------------------------

    bool isText() const { return m_page->mode() == ReportPage::Text; }
    // Text pages are measured in character cells, the columns and lines; other pages in
    // millimetres of paper.
    double pageWidth() const { return isText() ? m_page->columns() : m_page->paperSizeMm().width(); }
    double pageHeight() const { return isText() ? m_page->lines() : m_page->paperSizeMm().height(); }
    // A text page with no line count has no fixed length. It grows as far as its content goes and
    // never breaks.
    bool isEndless() const { return isText() && m_page->lines() <= 0; }
    double printableWidth() const { return pageWidth() - m_page->marginLeft() - m_page->marginRight(); }

    static bool printable(const ReportBand *band) { return band && band->isVisible(); }

    // Lowest position body bands may reach on the current page.
    double bodyLimit() const
    {
        if (isEndless())
            return std::numeric_limits<double>::max();
        double limit = pageHeight() - m_page->marginBottom();
        const ReportBand *footer = m_page->band(ReportBand::PageFooter);
        if (printable(footer))
            limit -= footer->height();
        return limit;
    }

    // Each visible layout page starts its own run of output pages with its title. Title, page
    // header, summary and page footer are printed through their own calls, so the loop skips them.
    // A footer that comes before any master band is not printed.
    bool runPage(const ReportPage *page, QString *error)
    {
        m_page = page;
        if (!startPage(true, error))
            return false;
        // A footer belongs to the master data band before it and is left out with it.
        bool masterVisible = false;
        for (const ReportBand *band : page->bands()) {
            switch (band->kind()) {
            case ReportBand::MasterData:
                masterVisible = band->isVisible();
                if (!runMaster(band, error))
                    return false;
                break;
            case ReportBand::Footer:
                if (masterVisible && !outputBand(band, error))
                    return false;
                break;
            default:
                break;
            }
        }
        // The summary goes through `outputBand`, so it can move to a new page of its own.
        if (!outputBand(page->band(ReportBand::Summary), error))
            return false;
        return finishPage(error);
    }

    // A band without a data set repeats `rowCount` times, with a negative count giving none. Each
    // row is printed before it is accumulated, so a SUM shown in row 3 of its own band holds the
    // total of rows 1 and 2.
    bool runMaster(const ReportBand *band, QString *error)
    {
        if (!band->isVisible())
            return true;
        ReportDataSet *ds = nullptr;
        if (!band->dataSetName().isEmpty()) {
            ds = m_in.dataSets.value(band->dataSetName().toLower());
            if (!ds) {
                if (error)
                    *error = ReportTexts::text("errDataSetMissing").arg(band->name(), band->dataSetName());
                return false;
            }
        }
        const int rows = ds ? ds->rowCount() : qMax(0, band->rowCount());
        for (int r = 0; r < rows; ++r) {
            if (ds)
                ds->setRecordNo(r + 1);
            m_recordNo = r + 1;
            if (!outputBand(band, error))
                return false;
            if (!accumulate(band, error))
                return false;
        }
        m_recordNo = 0;
        return true;
    }

    // Evaluates SUM's first argument in the current row's context. An invalid or null value adds
    // 0, and text is parsed as a number; text that is not a number stops the report.
    bool accumulate(const ReportBand *band, QString *error)
    {
        for (Aggregate &a : m_aggregates) {
            if (a.band != band)
                continue;
            QVariant value;
            QString message;
            if (!ReportExpression::evaluate(*a.node->args[0], *this, value, &message)) {
                if (error)
                    *error = memoError(a.memo, message);
                return false;
            }
            double number = 0;
            if (!ReportExpression::toNumber(value, number)) {
                if (error)
                    *error = memoError(a.memo, ReportTexts::text("errNotNumber").arg(ReportExpression::toText(value)));
                return false;
            }
            a.sum += number;
        }
        return true;
    }

    // Text pages get at least one column and 0 rows when endless, and their paper size is the cell
    // count times the cell size. The title prints only on the first output page of a layout page,
    // the header on every page. Neither is checked against the body limit.
    bool startPage(bool first, QString *error)
    {
        PreparedPage page;
        page.mode = m_page->mode();
        page.paperCode = m_page->paperSize();
        page.orientation = m_page->orientation();
        if (isText()) {
            page.columns = qMax(1, m_page->columns());
            page.rows = qMax(0, m_page->lines());
            page.fixedLength = m_page->lines() > 0;
        }
        page.paperSizeMm = isText() ? QSizeF(page.columns * ReportPage::CellWidthMm, page.rows * ReportPage::CellHeightMm)
                                    : m_page->paperSizeMm();
        // The pages of a report share the looks of their items.
        if (!m_pages->isEmpty())
            page.items.shareLooks(m_pages->first().items);
        m_pages->append(page);
        ++m_pageNo;
        m_y = m_page->marginTop();
        m_bodyOnPage = false;
        // `m_bodyOnPage` was just cleared, so the first body band on a page is placed even when it
        // is taller than the space left.
        if (first && !placeBand(m_page->band(ReportBand::Title), error))
            return false;
        return placeBand(m_page->band(ReportBand::PageHeader), error);
    }

    // The page footer is pinned to the bottom margin, or placed just below the content when the
    // content already reaches lower. An endless page's length becomes the content height plus the
    // bottom margin, rounded up to whole rows.
    bool finishPage(QString *error)
    {
        const ReportBand *footer = m_page->band(ReportBand::PageFooter);
        if (printable(footer)) {
            BuiltBand built;
            if (!buildBand(footer, built, error))
                return false;
            const double top = isEndless() ? m_y : pageHeight() - m_page->marginBottom() - built.height;
            place(built, qMax(top, m_y));
            m_y = qMax(top, m_y) + built.height;
        }
        if (isEndless()) {
            PreparedPage &page = m_pages->last();
            page.rows = int(std::ceil(m_y + m_page->marginBottom() - Epsilon));
            page.paperSizeMm.setHeight(page.rows * ReportPage::CellHeightMm);
        }
        m_pages->last().items.squeeze();
        return true;
    }

    // Prints a body band, starting a new page first when it does not fit.
    bool outputBand(const ReportBand *band, QString *error)
    {
        if (!printable(band))
            return true;
        BuiltBand built;
        if (!buildBand(band, built, error))
            return false;
        // The check is skipped on a page with no body band yet. A band taller than the whole body
        // area then prints at once rather than leaving a page with only a header and footer before
        // it.
        if (m_bodyOnPage && m_y + built.height > bodyLimit() + Epsilon) {
            if (!finishPage(error) || !startPage(false, error))
                return false;
            // Only a band that shows page numbers changes on the new page.
            if (m_pageDependent.contains(band)) {
                // The rebuilt band may differ in height from the first build, and it is placed
                // without another fit check.
                built = BuiltBand();
                if (!buildBand(band, built, error))
                    return false;
            }
        }
        place(built, m_y);
        m_y += built.height;
        m_bodyOnPage = true;
        return true;
    }

    // Prints the title or page header at the current position.
    bool placeBand(const ReportBand *band, QString *error)
    {
        if (!printable(band))
            return true;
        BuiltBand built;
        if (!buildBand(band, built, error))
            return false;
        place(built, m_y);
        m_y += built.height;
        return true;
    }

    // Band items sit relative to the band's corner. They are shifted right by the left margin and
    // down to `top`, which already includes the top margin through `m_y`.
    void place(const BuiltBand &built, double top)
    {
        PreparedPage &page = m_pages->last();
        for (const PreparedItem &item : built.items) {
            PreparedItem placed = item;
            placed.rect.translate(m_page->marginLeft(), top);
            page.items.append(placed);
        }
    }

    // In text mode, each vertical frame side takes a cell from the width and each horizontal side
    // adds a row. A memo 10 cells wide with all four sides wraps at 8 cells, so 3 wrapped lines
    // need 5 rows. Otherwise the renderer measures the height in millimetres.
    double measureMemo(const ReportMemo *memo, const QString &text) const
    {
        if (isText()) {
            int width = int(std::lround(memo->width()));
            int frameRows = 0;
            if (memo->frameLeft())
                --width;
            if (memo->frameRight())
                --width;
            if (memo->frameTop())
                ++frameRows;
            if (memo->frameBottom())
                ++frameRows;
            return double(ReportTextGrid::wrap(text, width, memo->wordWrap()).size() + frameRows);
        }
        return ReportRenderer::textHeightMm(memo->font(), text, memo->width(), memo->wordWrap());
    }

    // `BandScope` puts `m_band` back on every return, error returns included. The height starts at
    // the design height, clamped to 0. Growing memos get taller first, then a growing band reaches
    // down to its lowest item, and only then do stretching memos extend to the band's final
    // bottom.
    bool buildBand(const ReportBand *band, BuiltBand &out, QString *error)
    {
        // Value requests name the band being built.
        struct BandScope
        {
            const ReportBand *&current;
            const ReportBand *saved;
            ~BandScope() { current = saved; }
        } scope{m_band, m_band};
        m_band = band;
        out.height = qMax(0.0, band->height());
        // Holds one flag per appended item, at the same index as in `out.items`.
        QList<bool> stretch;
        for (const ReportComponent *object : band->objects()) {
            if (!object->isVisible())
                continue;
            PreparedItem item;
            item.name = object->name();
            item.rect = QRectF(object->left(), object->top(), object->width(), object->height());
            bool stretchToBand = false;
            if (const auto *memo = qobject_cast<const ReportMemo *>(object)) {
                item.type = PreparedItem::Text;
                const auto it = m_templates.find(memo);
                // A memo without a compiled template keeps empty text.
                if (it != m_templates.end()) {
                    QString message;
                    if (!it->second->evaluate(*this, memo->decimals(), item.text, &message)) {
                        if (error)
                            *error = memoError(memo, message);
                        return false;
                    }
                }
                item.font = memo->font();
                item.textColor = memo->textColor();
                item.fillColor = memo->fillColor();
                item.hAlign = memo->hAlign();
                item.vAlign = memo->vAlign();
                item.wordWrap = memo->wordWrap();
                item.frameSides = (memo->frameLeft() ? PreparedItem::FrameLeft : 0)
                                  | (memo->frameTop() ? PreparedItem::FrameTop : 0)
                                  | (memo->frameRight() ? PreparedItem::FrameRight : 0)
                                  | (memo->frameBottom() ? PreparedItem::FrameBottom : 0);
                item.frameWidth = memo->frameWidth();
                item.frameColor = memo->frameColor();
                if (memo->canGrow()) {
                    const double needed = measureMemo(memo, item.text);
                    if (needed > item.rect.height())
                        item.rect.setHeight(needed);
                }
                stretchToBand = memo->stretchToBand();
            } else if (const auto *picture = qobject_cast<const ReportPicture *>(object)) {
                item.type = PreparedItem::Picture;
                item.image = picture->image();
                item.sizeMode = picture->sizeMode();
            } else if (const auto *line = qobject_cast<const ReportLine *>(object)) {
                item.type = PreparedItem::Line;
                item.lineWidth = line->lineWidth();
                item.lineColor = line->color();
            } else if (const auto *shape = qobject_cast<const ReportShape *>(object)) {
                item.type = PreparedItem::Rect;
                item.lineWidth = shape->lineWidth();
                item.lineColor = shape->lineColor();
                item.fillColor = shape->fillColor();
            } else {
                // Unknown component kinds are left out, and so get no stretch flag either, which
                // keeps the two lists aligned.
                continue;
            }
            out.items.append(item);
            stretch.append(stretchToBand);
        }
        if (band->canGrow()) {
            for (const PreparedItem &item : std::as_const(out.items))
                out.height = qMax(out.height, item.rect.bottom());
        }
        for (int i = 0; i < out.items.size(); ++i) {
            PreparedItem &item = out.items[i];
            if (stretch.at(i) && out.height > item.rect.bottom())
                item.rect.setBottom(out.height);
        }
        return true;
    }

    // A cached lookup: the data set and its column index for one field name.
    struct FieldRef
    {
        ReportDataSet *dataSet;
        int index;
    };

    const ReportEngine::Input &m_in;
    QHash<QString, QHash<QString, FieldRef>> m_fieldRefs; // data set, field
    std::unordered_map<const ReportMemo *, std::unique_ptr<ReportTextTemplate>> m_templates;
    std::vector<Aggregate> m_aggregates;
    std::unordered_map<const ReportExprNode *, size_t> m_aggregateIndex;
    // Set when any memo names PageCount, and what triggers the second pass.
    bool m_usesPageCount = false;
    QSet<const ReportBand *> m_pageDependent;

    // Points at the pages of the output for the pass in progress.
    QList<PreparedPage> *m_pages = nullptr;
    const ReportPage *m_page = nullptr;
    const ReportBand *m_band = nullptr;
    int m_pageNo = 0;
    int m_totalPages = 0;
    int m_recordNo = 0;
    // The current position down the page: millimetres, or rows in text mode, measured from the
    // page's top edge.
    double m_y = 0;
    // Whether a body band has been placed on the current page yet; `outputBand` breaks pages only
    // after one has.
    bool m_bodyOnPage = false;
};

} // namespace

// Output is cleared first and again on any failure. A layout whose pages are all hidden yields no
// pages and fails with the same message as a missing layout.
bool ReportEngine::prepare(const Input &input, PreparedReport &output, QString *error)
{
    output.clear();
    if (!input.layout) {
        if (error)
            *error = ReportTexts::text("errNoPages");
        return false;
    }
    EngineRun run(input);
    if (!run.run(output, error)) {
        output.clear();
        return false;
    }
    if (output.isEmpty()) {
        if (error)
            *error = ReportTexts::text("errNoPages");
        return false;
    }
    return true;
}
