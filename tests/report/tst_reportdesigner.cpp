/*
 * Exercises the report designer through its public calls and through synthetic mouse, key and drop
 * events sent to its canvas, then checks the layout geometry, names, selection, undo history and
 * close behaviour that result. Most tests open a fixture with openDesigner, find components by
 * name in the layout, and turn millimetres, units or band coordinates into canvas pixels with
 * pixelsPerMm, unitMm or fromBandUnits before acting. Results are compared in layout units, not
 * pixels. After an undo, each test looks its component up by name again instead of reusing the
 * earlier pointer. Each data-driven slot reads the rows of its matching _data slot by column name.
 */
#include "platform/messageboxsink.h"
#include "report/report.h"
#include "report/reportdesigner.h"
#include "report/reportdesignercanvas.h"
#include "report/reportpropertypanel.h"
#include "reporttesthelpers.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// Registers the tool enum with the meta-type system so insertTools_data can use it as a QTest
// column type and QFETCH can read it back.
Q_DECLARE_METATYPE(ReportDesigner::Tool)

namespace {

// A designer on screen with a layout of the report fixtures, at half size so that
// the whole page lies in view.
std::unique_ptr<ReportDesigner> openDesigner(const QString &fixture)
{
    // Everything that uses real mouse and key input goes through this helper, so the window is
    // sized, zoomed, shown and active before any event is sent.
    auto designer = std::make_unique<ReportDesigner>();
    QString error;
    // A failed load only logs a warning, and the designer keeps its default layout; the test then
    // fails later, when a fixture component cannot be found.
    if (!designer->loadFromFile(ReportTest::dataPath(fixture), &error))
        qWarning("%s", qPrintable(error));
    // At 1400 x 1000 pixels and zoom 0.5 the whole page fits in view, so objectRect centres can be
    // clicked without scrolling.
    designer->resize(1400, 1000);
    designer->setZoom(0.5);
    designer->show();
    designer->activateWindow();
    // Key clicks sent to the canvas rely on keyboard focus, which the window only gets once it is
    // active; a timeout is logged, not fatal.
    if (!QTest::qWaitForWindowActive(designer.get()))
        qWarning("designer not active");
    return designer;
}

// Sends press, two moves and release with the same modifiers on press and release, so the canvas
// sees motion before the button comes up, as it would in a real drag.
void drag(QWidget *w, const QPointF &from, const QPointF &to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(w, Qt::LeftButton, mods, from.toPoint());
    // The midpoint move gives the canvas one motion event between the start and the end points;
    // for example, a drag from (100, 100) to (140, 120) passes through (120, 110).
    QTest::mouseMove(w, (from + (to - from) / 2).toPoint());
    QTest::mouseMove(w, to.toPoint());
    QTest::mouseRelease(w, Qt::LeftButton, mods, to.toPoint());
}

// Packs a component's position and size into one rectangle so a whole geometry can be checked with
// a single QCOMPARE; a negative height, as a line drawn upwards has, is kept as it is.
QRectF geometry(const ReportComponent *c)
{
    return QRectF(c->left(), c->top(), c->width(), c->height());
}

} // namespace

// Each slot builds its own designer, so no state carries over from one test to the next.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    // A graphic page is expected to get 10 mm margins on all four sides, and a character-grid page
    // none.
    void newPagesHaveTheDefaults_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("margin");
        QTest::addRow("graphic") << int(ReportPage::Graphic) << 10.0;
        QTest::addRow("character grid") << int(ReportPage::Text) << 0.0;
    }
    void newPagesHaveTheDefaults()
    {
        QFETCH(int, mode);
        QFETCH(double, margin);
        // Built directly, without openDesigner, so it starts from the layout the constructor
        // creates rather than from a fixture.
        ReportDesigner designer;
        QCOMPARE(designer.layout().pages().size(), 1);
        ReportPage *first = designer.layout().pages().first();
        QCOMPARE(first->paperSize(), int(ReportPage::PaperA4));
        QCOMPARE(first->marginLeft(), 10.0);
        // The page is added after the check on the constructor's first page, which the test
        // expects to be A4 with a 10 mm left margin.
        ReportPage *page = designer.addPage(ReportPage::Mode(mode));
        QCOMPARE(designer.layout().pages().size(), 2);
        QCOMPARE(designer.currentPage(), page);
        QCOMPARE(int(page->mode()), mode);
        QCOMPARE(page->paperSize(), int(ReportPage::PaperA4));
        QCOMPARE(page->orientation(), ReportPage::Portrait);
        // Portrait A4 is expected as 210 x 297 mm, width first.
        QCOMPARE(page->paperSizeMm(), QSizeF(210, 297));
        for (double m : {page->marginLeft(), page->marginTop(), page->marginRight(), page->marginBottom()})
            QCOMPARE(m, margin);
        // Each page is expected to get its own tab, so two pages give two tabs.
        QCOMPARE(designer.pageTabs()->count(), 2);
        ReportBand *band = designer.insertBand(ReportBand::MasterData);
        QVERIFY(band);
        // A zero-size rectangle asks for the default size; the test then expects the default font
        // and the first free name of the type, Memo1.
        auto *memo = qobject_cast<ReportMemo *>(designer.insertObject(ReportDesigner::MemoTool, band, QRectF(1, 0, 0, 0)));
        QVERIFY(memo);
        QCOMPARE(memo->font().family(), QStringLiteral("Arial"));
        QCOMPARE(memo->font().pointSizeF(), 10.0);
        QCOMPARE(memo->name(), QStringLiteral("Memo1"));
        QVERIFY(designer.isModified());
    }

    // The designer is used inside a host program, so none of its actions may take the standard New
    // or Open shortcut.
    void offersNoNewOrOpen()
    {
        ReportDesigner designer;
        for (QAction *a : designer.findChildren<QAction *>()) {
            // The action's object name goes into the failure message, so a failing run shows which
            // action took the shortcut.
            QVERIFY2(a->shortcut() != QKeySequence(QKeySequence::New), qPrintable(a->objectName()));
            QVERIFY2(a->shortcut() != QKeySequence(QKeySequence::Open), qPrintable(a->objectName()));
        }
        QVERIFY(designer.action(QStringLiteral("actSave")));
        QVERIFY(designer.action(QStringLiteral("actSaveAs")));
        // Without a save hook there is nowhere to save to.
        QVERIFY(!designer.action(QStringLiteral("actSave"))->isEnabled());
        // save() is expected to return false at once when no save hook is set.
        QVERIFY(!designer.save());
    }

    void mouseMove_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<double>("grid");
        QTest::addColumn<QPointF>("deltaUnits");
        // Positions land on the grid, so a move is counted from where the object was.
        QTest::addColumn<QPointF>("expectedMove");
        // Memo at left 0, top 7; a drag of 21 x 5.3 mm ends at (21, 12.3). The test expects (22,
        // 12) on the 2 mm grid, a move of 22 x 5; 21 lies midway and goes to 22.
        QTest::addRow("2 mm grid") << QStringLiteral("sample_report.fr3") << QStringLiteral("memoLicenceAddress") << true
                                   << 2.0 << QPointF(21, 5.3) << QPointF(22, 5);
        // On a 5 mm grid, (12, -6) lands at (12, 1), which is expected to snap to (10, 0), a move
        // of 10 x -7.
        QTest::addRow("5 mm grid") << QStringLiteral("sample_report.fr3") << QStringLiteral("memoLicenceAddress") << true
                                   << 5.0 << QPointF(12, -6) << QPointF(10, -7);
        // Snap is off and the grid size is 2, yet on a text page the move is still expected in
        // whole cells: memoOperator at column 1, row 2 goes to (4.4, 2.2) and ends at (4, 2), a
        // move of 3 x 0.
        QTest::addRow("character grid") << QStringLiteral("sample_ticket_text.fr3") << QStringLiteral("memoOperator")
                                        << false << 2.0 << QPointF(3.4, 0.2) << QPointF(3, 0);
    }
    void mouseMove()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, object);
        QFETCH(bool, snap);
        QFETCH(double, grid);
        QFETCH(QPointF, deltaUnits);
        QFETCH(QPointF, expectedMove);
        auto designer = openDesigner(fixture);
        designer->setSnapToGrid(snap);
        designer->setGridSize(grid);
        auto *c = designer->layout().find<ReportComponent>(object);
        QVERIFY(c);
        const QRectF before = geometry(c);
        ReportDesignerCanvas *canvas = designer->canvas();
        // The press goes to the centre of the object so it hits the body and moves the object, not
        // one of its resize handles.
        const QPointF from = canvas->objectRect(c).center();
        // If the centre were outside the visible viewport the press would miss the object, and the
        // failure would look like a snapping fault.
        QVERIFY(canvas->visibleRegion().contains(from.toPoint()));
        const QSizeF unit = canvas->unitMm();
        const double k = canvas->pixelsPerMm();
        // unitMm is 1 x 1 mm on a graphic page and one cell on a text page, so multiplying by it
        // and by pixelsPerMm turns a delta in units into pixels.
        const QPointF to = from + QPointF(deltaUnits.x() * unit.width() * k, deltaUnits.y() * unit.height() * k);
        drag(canvas, from, to);
        QCOMPARE(c->left(), before.left() + expectedMove.x());
        QCOMPARE(c->top(), before.top() + expectedMove.y());
        // A move must not change the width.
        QCOMPARE(c->width(), before.width());
        QVERIFY(designer->canUndo());
        QVERIFY(designer->undo());
        c = designer->layout().find<ReportComponent>(object);
        QCOMPARE(geometry(c), before);
        // Undoing the only edit is expected to bring back the saved state, so the modified flag
        // clears again.
        QVERIFY(!designer->isModified());
    }

    void moveWithoutSnap()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        designer->setSnapToGrid(false);
        auto *c = designer->layout().find<ReportComponent>(QStringLiteral("memoLicenceAddress"));
        ReportDesignerCanvas *canvas = designer->canvas();
        const QPointF from = canvas->objectRect(c).center();
        // The delta is in pixels, not millimetres; at this zoom it lands between grid lines.
        const QPoint delta(23, 11);
        drag(canvas, from, from + delta);
        const double k = canvas->pixelsPerMm();
        // memoLicenceAddress starts at left 0, top 7, so without snapping it should land near
        // delta / k in each axis; 0.6 mm allows for rounding of the pixel positions.
        QVERIFY(qAbs(c->left() - delta.x() / k) < 0.6);
        QVERIFY(qAbs(c->top() - (7 + delta.y() / k)) < 0.6);
        // At least one coordinate must keep a fraction, which shows the position was not rounded
        // to a grid line.
        QVERIFY(c->left() != std::round(c->left()) || c->top() != std::round(c->top()));
    }

    void dragIntoAnotherBand()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        auto *memo = designer->layout().find<ReportMemo>(QStringLiteral("memoSumText"));
        ReportBand *title = designer->layout().find<ReportBand>(QStringLiteral("ReportTitle1"));
        ReportDesignerCanvas *canvas = designer->canvas();
        const QRectF target = canvas->bandRect(title);
        // Pressing 3 pixels inside the top-left corner hits the body of the memo and misses the
        // handle on that corner.
        const QPointF from = canvas->objectRect(memo).topLeft() + QPointF(3, 3);
        // The release point is 30 pixels in and 12 down inside the title band's rectangle, so the
        // drop falls clearly in the title band.
        drag(canvas, from, QPointF(target.left() + 30, target.top() + 12));
        QCOMPARE(memo->band(), title);
        // Moved into another band, the memo's top is expected to be measured from that band, so it
        // cannot be negative.
        QVERIFY(memo->top() >= 0);
        designer->undo();
        QCOMPARE(designer->layout().find<ReportMemo>(QStringLiteral("memoSumText"))->band()->name(),
                 QStringLiteral("ReportSummary1"));
    }

    // Handle indices go round the object clockwise from the top-left corner: 0 top-left, 1 top
    // middle, 2 top-right, 3 right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left
    // middle.
    void resizeHandles_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("deltaMm");
        QTest::addColumn<QRectF>("expected");
        // memoLicenceAddress: (0, 7) 120 x 5 mm; grid 1 mm.
        QTest::addRow("bottom right") << 4 << QPointF(10, 4) << QRectF(0, 7, 130, 9);
        // A side handle only resizes along its own axis, so the 9 mm vertical drag is ignored and
        // only the width shrinks by 20.
        QTest::addRow("right") << 3 << QPointF(-20, 9) << QRectF(0, 7, 100, 5);
        // Top-left dragged 5 x 2 mm: left becomes 5 and top 9, while the right and bottom edges
        // stay at 120 and 12.
        QTest::addRow("top left") << 0 << QPointF(5, 2) << QRectF(5, 9, 115, 3);
        // The top edge dragged 9 mm down would pass the bottom at 12; the test expects it to stop
        // there, with height 0 and not negative.
        QTest::addRow("top past bottom stops at zero height") << 1 << QPointF(0, 9) << QRectF(0, 12, 120, 0);
    }
    void resizeHandles()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, deltaMm);
        QFETCH(QRectF, expected);
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        designer->setGridSize(1);
        // At zoom 1 and a 1 mm grid each drag is a whole number of grid steps, so the expected
        // rectangles are exact.
        designer->setZoom(1.0);
        auto *c = designer->layout().find<ReportComponent>(QStringLiteral("memoLicenceAddress"));
        // The object is selected first because the resize handles are only drawn and hit-tested on
        // a selected object.
        designer->select(c);
        ReportDesignerCanvas *canvas = designer->canvas();
        const QRectF r = canvas->objectRect(c);
        // This array must follow the same clockwise order as the handle indices in the data rows.
        const QPointF points[] = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(),
                                  QPointF(r.right(), r.center().y()), r.bottomRight(),
                                  QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
        const double k = canvas->pixelsPerMm();
        const QPointF from = points[handle];
        drag(canvas, from, from + deltaMm * k);
        QCOMPARE(geometry(c), expected);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QRectF>("expected");
        // memoLicenceAddress (0, 7, 120, 5) on a 2 mm grid; memoOperator (1, 2, 38, 1) in cells.
        QTest::addRow("right: one grid step") << QStringLiteral("sample_report.fr3") << int(Qt::Key_Right) << 0
                                              << QRectF(2, 7, 120, 5);
        // The top starts at 7, off the 2 mm grid, and the test expects it to end on the line at 10
        // instead of at 9.
        QTest::addRow("down from off the grid") << QStringLiteral("sample_report.fr3") << int(Qt::Key_Down) << 0
                                                << QRectF(0, 10, 120, 5);
        // The 0.1 mm step is not snapped and may take the left edge below zero, as -0.1 shows.
        QTest::addRow("ctrl: small step") << QStringLiteral("sample_report.fr3") << int(Qt::Key_Left)
                                          << int(Qt::ControlModifier) << QRectF(-0.1, 7, 120, 5);
        QTest::addRow("shift: wider") << QStringLiteral("sample_report.fr3") << int(Qt::Key_Right)
                                      << int(Qt::ShiftModifier) << QRectF(0, 7, 122, 5);
        // Shift with Up shrinks the height by one grid step, here from 5 to 3, and leaves the top
        // where it is.
        QTest::addRow("shift up: lower") << QStringLiteral("sample_report.fr3") << int(Qt::Key_Up)
                                         << int(Qt::ShiftModifier) << QRectF(0, 7, 120, 3);
        // On a text page Ctrl moves by one cell, so column 1 becomes 2 rather than 1.1.
        QTest::addRow("cells: one column") << QStringLiteral("sample_ticket_text.fr3") << int(Qt::Key_Right)
                                           << int(Qt::ControlModifier) << QRectF(2, 2, 38, 1);
        QTest::addRow("cells: one line taller") << QStringLiteral("sample_ticket_text.fr3") << int(Qt::Key_Down)
                                                << int(Qt::ShiftModifier) << QRectF(1, 2, 38, 2);
    }
    void keys()
    {
        QFETCH(QString, fixture);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QRectF, expected);
        auto designer = openDesigner(fixture);
        designer->setGridSize(2);
        // Text fixtures hold memoOperator and graphic ones memoLicenceAddress, matching the
        // geometries given in the data rows.
        const QString name = fixture.contains(QLatin1String("text")) ? QStringLiteral("memoOperator")
                                                                      : QStringLiteral("memoLicenceAddress");
        auto *c = designer->layout().find<ReportComponent>(name);
        designer->select(c);
        // Key clicks go to the focused widget, so the canvas needs the focus for the arrow key to
        // reach it.
        designer->canvas()->setFocus();
        QTest::keyClick(designer->canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(geometry(c), expected);
        // Every key edit must leave an undo step behind.
        QCOMPARE(designer->canUndo(), true);
    }

    void deleteUndoRedo()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        auto *c = designer->layout().find<ReportComponent>(QStringLiteral("memoHeader2"));
        designer->select(c);
        designer->canvas()->setFocus();
        // Delete is expected to remove the selection and empty it, so no dangling pointer stays
        // selected.
        QTest::keyClick(designer->canvas(), Qt::Key_Delete);
        QVERIFY(!designer->layout().findObject(QStringLiteral("memoHeader2")));
        QVERIFY(designer->selection().isEmpty());
        designer->select(designer->layout().findObject(QStringLiteral("memoHeader1")));
        // A second edit gives a history of two steps: the delete, then a 4 mm move.
        designer->moveSelection(4, 0);
        QVERIFY(designer->isModified());
        // Undo goes through the window's standard shortcut, so the shortcut is tested as well as
        // the undo call.
        QTest::keySequence(designer.get(), QKeySequence::Undo);
        QCOMPARE(designer->layout().find<ReportComponent>(QStringLiteral("memoHeader1"))->left(), 0.0);
        // The selection survives undo by name.
        QCOMPARE(designer->selection().size(), 1);
        QCOMPARE(designer->selection().first()->name(), QStringLiteral("memoHeader1"));
        // The second undo brings memoHeader2 back and returns to the loaded state, which counts as
        // unmodified again.
        QVERIFY(designer->undo());
        QVERIFY(designer->layout().findObject(QStringLiteral("memoHeader2")));
        QVERIFY(!designer->isModified());
        // Once the history is empty, undo returns false instead of doing nothing silently.
        QVERIFY(!designer->undo());
        QVERIFY(designer->redo());
        QVERIFY(!designer->layout().findObject(QStringLiteral("memoHeader2")));
        // Redo replays the steps in their first order: the delete, then the move that sets the
        // left edge to 4.
        QVERIFY(designer->redo());
        QCOMPARE(designer->layout().find<ReportComponent>(QStringLiteral("memoHeader1"))->left(), 4.0);
        QVERIFY(!designer->redo());
        // A new edit forgets what could be redone.
        designer->undo();
        designer->select(designer->layout().findObject(QStringLiteral("memoHeader3")));
        designer->moveSelection(0, 2);
        QVERIFY(!designer->canRedo());
    }

    void undoKeepsTheLastSteps()
    {
        ReportDesigner designer;
        ReportBand *band = designer.insertBand(ReportBand::MasterData);
        auto *memo = designer.insertObject(ReportDesigner::MemoTool, band, QRectF(0, 0, 10, 5));
        const QString name = memo->name();
        // UndoLimit + 20 edits overflow the history by 20. The memo is found by name each pass, so
        // no pointer from before an edit is reused.
        for (int i = 0; i < ReportDesigner::UndoLimit + 20; ++i) {
            designer.select(designer.layout().findObject(name));
            designer.moveSelection(0.1, 0);
        }
        int steps = 0;
        while (designer.undo())
            ++steps;
        // Only the newest UndoLimit steps are kept; the oldest 20 are dropped rather than refusing
        // new edits.
        QCOMPARE(steps, ReportDesigner::UndoLimit);
        // Undoing every kept step still leaves the memo in place, because its insertion was among
        // the dropped steps.
        QVERIFY(designer.layout().findObject(name));
    }

    void insertTools_data()
    {
        QTest::addColumn<ReportDesigner::Tool>("tool");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QPointF>("pressUnits");
        QTest::addColumn<QPointF>("releaseUnits");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QRectF>("expected");
        // A click without a drag is expected to give a default-size memo, 40 x 6 mm, with its
        // corner snapped from (20.3, 2.2) to (20, 2) on the 2 mm grid.
        QTest::addRow("memo by click") << ReportDesigner::MemoTool << QStringLiteral("sample_report.fr3")
                                       << QPointF(20.3, 2.2) << QPointF(20.3, 2.2) << QStringLiteral("Memo")
                                       << QRectF(20, 2, 40, 6);
        // The corners snap from (30, 2) and (70.2, 9.9) to (30, 2) and (70, 10), giving 40 x 8 mm.
        QTest::addRow("memo drawn") << ReportDesigner::MemoTool << QStringLiteral("sample_report.fr3")
                                    << QPointF(30, 2) << QPointF(70.2, 9.9) << QStringLiteral("Memo")
                                    << QRectF(30, 2, 40, 8);
        QTest::addRow("picture drawn") << ReportDesigner::PictureTool << QStringLiteral("sample_report.fr3")
                                       << QPointF(100, 0) << QPointF(140, 20) << QStringLiteral("Picture")
                                       << QRectF(100, 0, 40, 20);
        // A line keeps the direction it was drawn in: from (10, 8) up to (50, 2) it is stored with
        // height -6, not turned into a rectangle with a positive height.
        QTest::addRow("line drawn upwards") << ReportDesigner::LineTool << QStringLiteral("sample_report.fr3")
                                            << QPointF(10, 8) << QPointF(50, 2) << QStringLiteral("Line")
                                            << QRectF(10, 8, 40, -6);
        // On a text page the corners snap to cells: (2.4, 0.4) to (2, 0) and (12.6, 1.2) to (13,
        // 1), giving 11 columns by 1 line.
        QTest::addRow("memo in cells") << ReportDesigner::MemoTool << QStringLiteral("sample_ticket_text.fr3")
                                       << QPointF(2.4, 0.4) << QPointF(12.6, 1.2) << QStringLiteral("Memo")
                                       << QRectF(2, 0, 11, 1);
    }
    void insertTools()
    {
        QFETCH(ReportDesigner::Tool, tool);
        QFETCH(QString, fixture);
        QFETCH(QPointF, pressUnits);
        QFETCH(QPointF, releaseUnits);
        QFETCH(QString, type);
        QFETCH(QRectF, expected);
        auto designer = openDesigner(fixture);
        designer->setZoom(1.0);
        designer->setGridSize(2);
        // Positions are in units relative to the first band of the current page, and the new
        // object is looked for in that band.
        ReportBand *band = designer->currentPage()->bands().first();
        const int before = band->objects().size();
        designer->setTool(tool);
        ReportDesignerCanvas *canvas = designer->canvas();
        const QPointF a = canvas->fromBandUnits(band, pressUnits);
        const QPointF b = canvas->fromBandUnits(band, releaseUnits);
        // When the press and release points are the same, a single click is sent; a drag with no
        // movement would test something else.
        if (a == b) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, a.toPoint());
        } else {
            drag(canvas, a, b);
        }
        QCOMPARE(band->objects().size(), before + 1);
        // The new object is expected to be appended as the band's last object.
        ReportComponent *c = band->objects().last();
        QCOMPARE(c->typeName(), type);
        QCOMPARE(geometry(c), expected);
        // In these fixtures no object yet has the name type + 1, so the new one is expected to get
        // it.
        QCOMPARE(c->name(), type + QStringLiteral("1"));
        QCOMPARE(designer->selection(), QList<ReportObject *>{c});
        // After one insertion the tool goes back to Select, so a second click selects instead of
        // inserting again.
        QCOMPARE(designer->tool(), ReportDesigner::SelectTool);
        // The new object is in the tree.
        QVERIFY(!designer->objectTree()->findItems(c->name(), Qt::MatchContains | Qt::MatchRecursive).isEmpty());
    }

    void paletteExpressions()
    {
        auto designer = std::make_unique<ReportDesigner>();
        // Each group holds pairs of a caption and the expression it inserts.
        designer->setPaletteGroups({{QStringLiteral("Tickets"),
                                     {{QStringLiteral("net"), QStringLiteral("F_042_VALUE")},
                                      {QStringLiteral("gross"), QStringLiteral("F_040_VALUE")}}}});
        // Loaded after the program's groups were given: the layout's own names join them.
        QVERIFY(designer->loadFromFile(ReportTest::dataPath(QStringLiteral("sample_report.fr3"))));
        designer->resize(1400, 1000);
        designer->setZoom(0.5);
        designer->show();
        QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
        QTreeWidget *palette = designer->palette();
        // The program's groups, then the layout's variables and data fields, then the system names.
        QCOMPARE(palette->topLevelItem(0)->text(0), QStringLiteral("Tickets"));
        QVERIFY(palette->topLevelItemCount() >= 4);
        // Palette items are matched by the expression stored under Qt::UserRole + 2, not by their
        // visible text.
        auto find = [&](const QString &expression) -> QTreeWidgetItem * {
            QTreeWidgetItemIterator it(palette);
            for (; *it; ++it)
                if ((*it)->data(0, Qt::UserRole + 2).toString() == expression)
                    return *it;
            return nullptr;
        };
        QVERIFY(find(QStringLiteral("licence_name")));
        QVERIFY(find(QStringLiteral("dsReportWeightings1.\"COL2\"")));
        QVERIFY(find(QStringLiteral("PageCount")));

        // Into the selected memo.
        auto *memo = designer->layout().find<ReportMemo>(QStringLiteral("memoSumText"));
        designer->select(memo);
        // The signal is emitted directly, as a double click or Enter on the item would emit it.
        emit palette->itemActivated(find(QStringLiteral("F_042_VALUE")), 0);
        // With a memo selected, activation appends the expression in square brackets to the memo's
        // text: [txt_sum] becomes [txt_sum][F_042_VALUE].
        QCOMPARE(memo->text(), QStringLiteral("[txt_sum][F_042_VALUE]"));

        // Nothing selected: a new memo in the master data band.
        designer->clearSelection();
        emit palette->itemActivated(find(QStringLiteral("F_040_VALUE")), 0);
        // With nothing selected, the new memo is expected to become the current object and to be
        // placed in the master data band.
        auto *created = qobject_cast<ReportMemo *>(designer->currentObject());
        QVERIFY(created);
        QCOMPARE(created->text(), QStringLiteral("[F_040_VALUE]"));
        QCOMPARE(created->band()->name(), QStringLiteral("MasterDataWeightings"));

        // Dragged from the palette onto a band: a new memo where it was dropped.
        ReportBand *summary = designer->layout().find<ReportBand>(QStringLiteral("ReportSummary1"));
        ReportDesignerCanvas *canvas = designer->canvas();
        palette->setCurrentItem(find(QStringLiteral("dsReportWeightings1.\"COL2\"")));
        // mimeData returns a new object that the caller owns, so the unique_ptr deletes it; the
        // events below only borrow it by reference.
        std::unique_ptr<QMimeData> mime(palette->model()->mimeData(palette->selectionModel()->selectedIndexes()));
        QVERIFY(mime);
        QMimeData &data = *mime;
        QCOMPARE(data.text(), QStringLiteral("[dsReportWeightings1.\"COL2\"]"));
        // The drop point (170.4, 1.1) in the summary band is expected to snap to (170, 2) below.
        const QPointF at = canvas->fromBandUnits(summary, QPointF(170.4, 1.1));
        // The application passes drops on only while a drag runs, so the event goes
        // straight to the canvas.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // event() is public in QObject but protected in QWidget, so the cast lets the test call
        // it; the virtual call still reaches the canvas's own handler.
        static_cast<QObject *>(canvas)->event(&enter);
        // The enter event has to be accepted, or a real drag would never deliver the drop.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject *>(canvas)->event(&drop);
        QVERIFY(drop.isAccepted());
        auto *dropped = qobject_cast<ReportMemo *>(summary->objects().last());
        QVERIFY(dropped);
        QCOMPARE(dropped->text(), QStringLiteral("[dsReportWeightings1.\"COL2\"]"));
        QCOMPARE(dropped->left(), 170.0);
        QCOMPARE(dropped->top(), 2.0);
        // Dropped onto a memo: into its text.
        const QPointF onMemo = canvas->objectRect(memo).center();
        // Dropped on the memo's centre, the expression is appended to that memo's text instead of
        // creating a new memo.
        QDropEvent drop2(onMemo, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject *>(canvas)->event(&drop2);
        QCOMPARE(memo->text(), QStringLiteral("[txt_sum][F_042_VALUE][dsReportWeightings1.\"COL2\"]"));
        // Each insertion is one step back.
        designer->undo();
        QCOMPARE(designer->layout().find<ReportMemo>(QStringLiteral("memoSumText"))->text(),
                 QStringLiteral("[txt_sum][F_042_VALUE]"));
    }

    void propertyPanel()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        auto *memo = designer->layout().find<ReportMemo>(QStringLiteral("memoLicenceAddress"));
        designer->select(memo);
        ReportPropertyPanel *panel = designer->propertyPanel();
        QCOMPARE(panel->object(), memo);

        auto *hAlign = panel->findChild<QComboBox *>(QStringLiteral("prop_hAlign"));
        QVERIFY(hAlign);
        hAlign->setCurrentIndex(hAlign->findData(int(ReportMemo::Right)));
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user
        // choice would emit it.
        emit hAlign->activated(hAlign->currentIndex());
        // QTRY_COMPARE keeps the event loop running until the value matches or times out, because
        // the panel may apply the change later.
        QTRY_COMPARE(memo->hAlign(), ReportMemo::Right);

        // Pending deferred deletes are run first, so findChild cannot return an editor that is
        // only waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *frame = panel->findChild<QCheckBox *>(QStringLiteral("prop_frameLeft"));
        QVERIFY(frame);
        frame->click();
        // Each check looks the memo up by name again and does not rely on the earlier pointer
        // after an edit.
        QTRY_VERIFY(designer->layout().find<ReportMemo>(QStringLiteral("memoLicenceAddress"))->frameLeft());

        auto *visible = panel->findChild<QCheckBox *>(QStringLiteral("prop_visible"));
        QVERIFY(visible);
        visible->click();
        QTRY_VERIFY(!designer->layout().find<ReportMemo>(QStringLiteral("memoLicenceAddress"))->isVisible());

        auto *width = panel->findChild<QDoubleSpinBox *>(QStringLiteral("prop_width"));
        QVERIFY(width);
        width->setValue(77.5);
        QTRY_COMPARE(designer->layout().find<ReportMemo>(QStringLiteral("memoLicenceAddress"))->width(), 77.5);

        // A text is taken when the editor loses the focus.
        auto *text = panel->findChild<QPlainTextEdit *>(QStringLiteral("prop_text"));
        QVERIFY(text);
        text->setFocus();
        text->selectAll();
        // selectAll before typing replaces the whole text instead of adding to it.
        QTest::keyClicks(text, QStringLiteral("Street [licence_address]"));
        // Moving the focus to the canvas is what commits the typed text.
        designer->canvas()->setFocus();
        QTRY_COMPARE(designer->layout().find<ReportMemo>(QStringLiteral("memoLicenceAddress"))->text(),
                     QStringLiteral("Street [licence_address]"));

        // The data field makes the memo print one field of a data set.
        auto *field = panel->findChild<QComboBox *>(QStringLiteral("prop_dataField"));
        QVERIFY(field);
        const int index = field->findText(QStringLiteral("dsReportWeightings1.COL3"));
        // index > 0 rules out both not found (-1) and the first entry of the combo box.
        QVERIFY(index > 0);
        field->setCurrentIndex(index);
        emit field->activated(index);
        // Picking a data field replaces the memo's text with the field written as
        // [dataset."FIELD"], with the field name in quotes.
        QTRY_COMPARE(designer->layout().find<ReportMemo>(QStringLiteral("memoLicenceAddress"))->text(),
                     QStringLiteral("[dsReportWeightings1.\"COL3\"]"));

        // Names stay unique and never empty.
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("prop_name"));
        QVERIFY(name);
        // memoHeader1 already exists, so this rename is expected to be refused, keeping the old
        // name and reporting the conflict in the status text.
        name->setText(QStringLiteral("memoHeader1"));
        emit name->editingFinished();
        // The short wait lets the panel handle editingFinished before the name is checked.
        QTest::qWait(20);
        QVERIFY(designer->layout().findObject(QStringLiteral("memoLicenceAddress")));
        QVERIFY(designer->statusText().contains(QStringLiteral("memoHeader1")));
        // A name of only spaces counts as empty and is refused.
        QVERIFY(!designer->setObjectProperty(designer->layout().findObject(QStringLiteral("memoLicenceAddress")), "name",
                                             QStringLiteral("  ")));
        QVERIFY(designer->setObjectProperty(designer->layout().findObject(QStringLiteral("memoLicenceAddress")), "name",
                                            QStringLiteral("memoStreet")));
        QVERIFY(designer->layout().findObject(QStringLiteral("memoStreet")));

        // Every edit above is one step back.
        int steps = 0;
        while (designer->undo())
            ++steps;
        // Seven accepted edits make seven steps: alignment, left frame, visibility, width, text,
        // data field and the rename to memoStreet. The refused renames add none.
        QCOMPARE(steps, 7);
        const ReportMemo *restored = designer->layout().find<ReportMemo>(QStringLiteral("memoLicenceAddress"));
        QCOMPARE(restored->hAlign(), ReportMemo::Left);
        QCOMPARE(restored->text(), QStringLiteral("[licence_address]"));
    }

    void pageAndBandProperties()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        ReportPage *page = designer->currentPage();
        designer->clearSelection();
        // With nothing selected, the property panel shows the current page.
        QCOMPARE(designer->propertyPanel()->object(), page);
        QVERIFY(designer->setObjectProperty(page, "orientation", int(ReportPage::Landscape)));
        // Landscape swaps the A4 sides to 297 x 210 mm.
        QCOMPARE(designer->currentPage()->paperSizeMm(), QSizeF(297, 210));
        QVERIFY(designer->setObjectProperty(designer->currentPage(), "paperSize", ReportPage::PaperA5));
        // The orientation is kept when the paper changes, so A5 comes out landscape, 210 x 148 mm.
        QCOMPARE(designer->currentPage()->paperSizeMm(), QSizeF(210, 148));
        // The character-grid mode turns the page into cells.
        QVERIFY(designer->setObjectProperty(designer->currentPage(), "mode", int(ReportPage::Text)));
        QCOMPARE(designer->canvas()->unitMm(), QSizeF(ReportPage::CellWidthMm, ReportPage::CellHeightMm));
        // In cell mode, snap rounds to whole cells, so 3.4 becomes 3.
        QCOMPARE(designer->snap(3.4, designer->currentPage()), 3.0);
        // A second title is refused.
        auto *header = designer->layout().find<ReportBand>(QStringLiteral("PageHeader1"));
        // The page already has a title band, so turning the header into a second title is refused
        // and its kind stays PageHeader.
        QVERIFY(!designer->setObjectProperty(header, "kind", int(ReportBand::Title)));
        QCOMPARE(designer->layout().find<ReportBand>(QStringLiteral("PageHeader1"))->kind(), ReportBand::PageHeader);
    }

    void bandInsertion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("index");
        // sample_report: title, page header, master data, summary, page footer.
        QTest::addRow("second master data after the first") << int(ReportBand::MasterData) << true << 3;
        // A footer also takes index 3, right after the master data band.
        QTest::addRow("footer after the data") << int(ReportBand::Footer) << true << 3;
        // Only one title and one page footer are allowed per page; insertBand then returns null
        // and leaves the page as it was.
        QTest::addRow("second title refused") << int(ReportBand::Title) << false << -1;
        QTest::addRow("second page footer refused") << int(ReportBand::PageFooter) << false << -1;
    }
    void bandInsertion()
    {
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        QFETCH(int, index);
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        const int before = designer->currentPage()->bands().size();
        ReportBand *band = designer->insertBand(ReportBand::Kind(kind));
        QCOMPARE(band != nullptr, accepted);
        QCOMPARE(designer->currentPage()->bands().size(), before + (accepted ? 1 : 0));
        if (accepted) {
            QCOMPARE(designer->currentPage()->bands().indexOf(band), index);
            // The layout must still pass its own validation after the insertion.
            QVERIFY(designer->layout().validate());
        } else {
            // A refusal is reported in the status text and is not counted as a change.
            QVERIFY(!designer->statusText().isEmpty());
            QVERIFY(!designer->isModified());
        }
    }

    void bandHeightByMouse()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        designer->setGridSize(1);
        ReportBand *band = designer->layout().find<ReportBand>(QStringLiteral("PageHeader1"));
        ReportDesignerCanvas *canvas = designer->canvas();
        const QRectF body = canvas->bandRect(band);
        const double k = canvas->pixelsPerMm();
        // The press lands on the band's bottom edge, 170 mm from its left, which is well clear of
        // the objects and starts a band resize.
        const QPointF from(body.left() + 170 * k, body.bottom());
        drag(canvas, from, from + QPointF(0, 6 * k));
        // With a 1 mm grid the 6 mm drag lengthens the band by whole millimetres, and the test
        // expects a height of 14 mm.
        QCOMPARE(band->height(), 14.0);
        QVERIFY(designer->canUndo());
    }

    void treeAndCanvasShareTheSelection()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        QTreeWidget *tree = designer->objectTree();
        // Tree items are found by a substring of their text, so exactly one item must contain
        // memoCol2.
        const QList<QTreeWidgetItem *> items = tree->findItems(QStringLiteral("memoCol2"), Qt::MatchContains | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        tree->clearSelection();
        // Selecting the item in the tree is expected to set the designer's selection and the
        // property panel's object without any further call.
        items.first()->setSelected(true);
        QCOMPARE(designer->selection().size(), 1);
        QCOMPARE(designer->selection().first()->name(), QStringLiteral("memoCol2"));
        QCOMPARE(designer->propertyPanel()->object()->name(), QStringLiteral("memoCol2"));
        // A click on the canvas selects there and in the tree.
        auto *memo = designer->layout().find<ReportComponent>(QStringLiteral("memoHeader3"));
        // A plain click replaces the selection made in the tree.
        QTest::mouseClick(designer->canvas(), Qt::LeftButton, {}, designer->canvas()->objectRect(memo).center().toPoint());
        QCOMPARE(designer->selection(), QList<ReportObject *>{memo});
        QVERIFY(tree->findItems(QStringLiteral("memoHeader3"), Qt::MatchContains | Qt::MatchRecursive).first()->isSelected());
        // Shift adds to the selection; a rubber band selects what it touches.
        auto *other = designer->layout().find<ReportComponent>(QStringLiteral("memoHeader1"));
        QTest::mouseClick(designer->canvas(), Qt::LeftButton, Qt::ShiftModifier,
                          designer->canvas()->objectRect(other).center().toPoint());
        QCOMPARE(designer->selection().size(), 2);
        ReportBand *data = designer->layout().find<ReportBand>(QStringLiteral("MasterDataWeightings"));
        const QRectF body = designer->canvas()->bandRect(data);
        const double k = designer->canvas()->pixelsPerMm();
        // From the empty end of the band leftwards over the last two columns.
        drag(designer->canvas(), QPointF(body.left() + 185 * k, body.top() + 1),
             QPointF(body.left() + 100 * k, body.bottom() - 1));
        QStringList names;
        for (ReportObject *o : designer->selection())
            names << o->name();
        // The names are sorted so the check does not depend on the order of the selection.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("memoCol2"), QStringLiteral("memoCol3")}));
    }

    void closeQuestion_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hookSucceeds");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("hookCalls");
        QTest::addColumn<int>("questions");
        // Answer, hook success, whether the window closes, how many times the hook is called and
        // how many questions are asked. An unchanged layout closes without asking anything.
        QTest::addRow("unchanged: no question") << false << int(MessageBoxAnswer::Cancel) << true << true << 0 << 0;
        QTest::addRow("yes and saved") << true << int(MessageBoxAnswer::Yes) << true << true << 1 << 1;
        // Yes calls the hook; when saving fails, the window stays open so the edit is not lost.
        QTest::addRow("yes but not saved") << true << int(MessageBoxAnswer::Yes) << false << false << 1 << 1;
        // No closes without saving, so the hook is never called.
        QTest::addRow("no") << true << int(MessageBoxAnswer::No) << true << true << 0 << 1;
        // Cancel keeps the window open and calls the hook zero times.
        QTest::addRow("cancel") << true << int(MessageBoxAnswer::Cancel) << true << false << 0 << 1;
    }
    void closeQuestion()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, hookSucceeds);
        QFETCH(bool, closes);
        QFETCH(int, hookCalls);
        QFETCH(int, questions);
        ReportDesignerDialog dialog;
        ReportDesigner *designer = dialog.designer();
        QVERIFY(designer->loadFromFile(ReportTest::dataPath(QStringLiteral("sample_report.fr3"))));
        int calls = 0;
        // The hook counts its calls and reports success only for a plain save, never for Save As.
        designer->setSaveHook([&](ReportDesigner &, bool saveAs, QString *) {
            ++calls;
            return !saveAs && hookSucceeds;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (modified) {
            designer->select(designer->layout().findObject(QStringLiteral("memoCol1")));
            // A 2 mm move is enough to set the modified flag.
            designer->moveSelection(2, 0);
        }
        QCOMPARE(designer->isModified(), modified);
        // The title is expected to end in '*' only while there are unsaved changes.
        QVERIFY(dialog.windowTitle().endsWith(QLatin1Char('*')) == modified);
        // The sink collects the message boxes shown while it exists and answers them as scripted,
        // so closing never blocks on a real dialog.
        MessageBoxSink boxes;
        boxes.answerNext(MessageBoxAnswer(answer));
        dialog.close();
        QCOMPARE(dialog.isVisible(), !closes);
        QCOMPARE(calls, hookCalls);
        QCOMPARE(boxes.count(MessageBoxKind::Question), questions);
        if (questions)
            QVERIFY(boxes.last().text.contains(QStringLiteral("Zapisać")) || boxes.last().text.contains(QStringLiteral("Save")));
    }

    // What a person sees: the page, coloured band captions, objects with their text.
    void looksLikeAPage()
    {
        auto designer = openDesigner(QStringLiteral("sample_report.fr3"));
        designer->setZoom(1.0);
        designer->select(designer->layout().findObject(QStringLiteral("memoPeriod")));
        const QImage shot = designer->grab().toImage();
        TestDataDir dir;
        // The screenshot is saved to the test's own data directory, and also to the directory
        // named by the environment variable when that variable is set.
        const QString png = dir.filePath(QStringLiteral("designer.png"));
        QVERIFY(shot.save(png));
        if (!qEnvironmentVariableIsEmpty("TARVALO_SCREENSHOT_DIR"))
            shot.save(qEnvironmentVariable("TARVALO_SCREENSHOT_DIR") + QStringLiteral("/designer.png"));
        ReportDesignerCanvas *canvas = designer->canvas();
        const QImage page = canvas->grab().toImage();
        // The title band's caption strip is tinted, its body white.
        ReportBand *title = designer->layout().find<ReportBand>(QStringLiteral("ReportTitle1"));
        const QRectF caption = canvas->captionRect(title);
        // The sample point is 3 pixels in from the caption's top-right corner, away from its
        // border; the strip must not be white and must be more blue than red.
        const QColor strip = page.pixelColor((caption.topRight() + QPointF(-3, 3)).toPoint());
        QVERIFY2(strip != QColor(Qt::white) && strip.blue() > strip.red(), qPrintable(strip.name()));
        // The licence memo shows its expression text: dark pixels inside it.
        const QRect memo = canvas->objectRect(designer->layout().find<ReportComponent>(QStringLiteral("memoLicenceName"))).toRect();
        int dark = 0;
        // The scan keeps 2 pixels in from each edge so the memo's frame lines do not count as text
        // pixels.
        for (int y = memo.top() + 2; y < memo.bottom() - 1; ++y)
            for (int x = memo.left() + 2; x < memo.right() - 1; ++x)
                if (page.pixelColor(x, y).lightness() < 100)
                    ++dark;
        // More than 50 dark pixels means text was drawn; the count goes into the failure message.
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
        // The selected memo has its handles.
        const QRectF sel = canvas->objectRect(designer->layout().find<ReportComponent>(QStringLiteral("memoPeriod")));
        int handlePixels = 0;
        // A 9 x 9 pixel window round the bottom-right corner of the selected memo is scanned for
        // the blue handle.
        for (int y = int(sel.bottom()) - 4; y <= int(sel.bottom()) + 4; ++y)
            for (int x = int(sel.right()) - 4; x <= int(sel.right()) + 4; ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 100)
                    ++handlePixels;
            }
        // At least 8 strongly blue pixels must show in that window; the count is printed if the
        // check fails.
        QVERIFY2(handlePixels >= 8, qPrintable(QString::number(handlePixels)));
    }

    void textPageShowsItsCells()
    {
        auto designer = openDesigner(QStringLiteral("sample_ticket_text.fr3"));
        designer->setZoom(1.0);
        ReportDesignerCanvas *canvas = designer->canvas();
        const QRectF paper = canvas->paperRect();
        // Forty columns of 2.54 mm.
        QVERIFY(qAbs(paper.width() - 40 * ReportPage::CellWidthMm * canvas->pixelsPerMm()) < 1);
        auto *memo = designer->layout().find<ReportComponent>(QStringLiteral("memoAttrValue"));
        const QRectF r = canvas->objectRect(memo);
        // memoAttrValue is expected to be 24 cells wide and 1 line tall.
        QVERIFY(qAbs(r.width() - 24 * ReportPage::CellWidthMm * canvas->pixelsPerMm()) < 1);
        QVERIFY(qAbs(r.height() - ReportPage::CellHeightMm * canvas->pixelsPerMm()) < 1);
        // A memo inserted here is whole cells and does not wrap.
        ReportBand *band = designer->layout().find<ReportBand>(QStringLiteral("MasterDataAttr"));
        auto *created = qobject_cast<ReportMemo *>(designer->insertObject(ReportDesigner::MemoTool, band, QRectF(0, 0, 0, 0)));
        // A zero-size insertion on a text page is expected to give a default of 20 columns by 1
        // line.
        QCOMPARE(geometry(created), QRectF(0, 0, 20, 1));
        QVERIFY(!created->wordWrap());
    }

    void loadRefusesBrokenFiles()
    {
        ReportDesigner designer;
        TestDataDir dir;
        // The file is cut off in the middle of an element, so it cannot be parsed.
        const QString broken = dir.writeFile(QStringLiteral("broken.fr3"), "<ReportLayout version=\"1\"><Page");
        QString error;
        QVERIFY(!designer.loadFromFile(broken, &error));
        QVERIFY(!error.isEmpty());
        // A failed load must leave the designer as it was: no file name, the single default page,
        // and no changes.
        QVERIFY(designer.fileName().isEmpty());
        QCOMPARE(designer.layout().pages().size(), 1);
        QVERIFY(!designer.isModified());
    }
};

TARVALO_TEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
