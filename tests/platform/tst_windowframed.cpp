#include "platform/ribbon/barflowlayout.h"
#include "platform/screenfit.h"
#include "platform/windowhints.h"
#include "support/framedscreen.h"

#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

// The platform's window rules under a real window manager (openbox on Xvfb, 1366 x 768):
// a window without border icons is offered no close, a window fitted before it is framed
// lies wholly on the screen once it is, and bars in rows show all their commands.

class TestWindowFramed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TARVALO_REQUIRE_FRAMED_SCREEN();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void withoutBorderIconsLeavesMovingOnly_data()
    {
        QTest::addColumn<bool>("hinted");
        QTest::addRow("Qt's flags only: maximise and resize offered") << false;
        QTest::addRow("without border icons") << true;
    }
    // Qt's flags for a title without buttons leave the window manager's maximise and
    // resize allowed, and openbox keeps a close button on any title bar: the window without
    // border icons has a border and no title bar, so no button at all (a close by key is
    // refused by the window itself).
    void withoutBorderIconsLeavesMovingOnly()
    {
        QFETCH(bool, hinted);
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QWidget tool(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        tool.resize(320, 240);
        tool.winId();
        if (hinted)
            WindowHints::withoutBorderIcons(&tool);
        tool.show();
        QVERIFY(FramedScreen::waitFramed(&tool));
        QStringList allowed;
        QVERIFY(QTest::qWaitFor([&] { return !(allowed = FramedScreen::allowedActions(&tool)).isEmpty(); }, 5000));
        const QString text = allowed.join(QLatin1Char(' '));
        QVERIFY2(allowed.contains(QStringLiteral("MOVE")), qPrintable(text));
        QVERIFY2(allowed.contains(QStringLiteral("MAXIMIZE_HORZ")) == !hinted, qPrintable(text));
        QVERIFY2(allowed.contains(QStringLiteral("RESIZE")) == !hinted, qPrintable(text));
        const int top = tool.geometry().top() - tool.frameGeometry().top();
        const int bottom = tool.frameGeometry().bottom() - tool.geometry().bottom();
        if (hinted)
            QVERIFY2(top == bottom, qPrintable(QStringLiteral("title bar of %1 px").arg(top)));
        else
            QVERIFY2(top > bottom, qPrintable(QStringLiteral("no title bar: %1 px over %2").arg(top).arg(bottom)));
    }

    void fittedAgainOnceFramed_data()
    {
        QTest::addColumn<bool>("parented");
        QTest::addRow("no window behind") << false;
        QTest::addRow("over a framed window") << true;
    }
    // A window as tall as the screen, fitted before the window manager framed it.
    void fittedAgainOnceFramed()
    {
        QFETCH(bool, parented);
        QWidget main;
        main.resize(600, 400);
        if (parented) {
            main.show();
            QVERIFY(FramedScreen::waitFramed(&main));
        }
        QDialog tall(parented ? &main : nullptr);
        tall.resize(900, 1000);
        tall.move(100, 0);
        ScreenFit::keepOnScreen(&tall);
        tall.show();
        QVERIFY(FramedScreen::waitFramed(&tall));
        const QRect available = tall.screen()->availableGeometry();
        QVERIFY2(available.contains(tall.frameGeometry()), qPrintable(FramedScreen::rectText(tall.frameGeometry())));
        QCOMPARE(tall.frameGeometry().bottom(), available.bottom());
        // Moved by the user afterwards: left where the user put it.
        tall.resize(500, 300);
        tall.move(700, 400);
        QTest::qWait(500);
        QCOMPARE(tall.size(), QSize(500, 300));
        QCOMPARE(tall.frameGeometry().topLeft(), QPoint(700, 400));
    }

    // A window manager that frames the window only long after it is shown (a machine too
    // busy to run it): the window is fitted once it is framed, however late.
    void fittedOnceFramedHoweverLate()
    {
        QDialog tall;
        tall.resize(900, 1000);
        tall.move(100, 0);
        ScreenFit::keepOnScreen(&tall);
        struct Held
        {
            Held() { FramedScreen::holdWindowManager(true); }
            ~Held() { FramedScreen::holdWindowManager(false); }
        };
        {
            const Held held;
            tall.show();
            // Longer than any fixed wait for a window manager would be.
            QTest::qWait(12000);
        }
        QVERIFY(FramedScreen::waitFramed(&tall, 30000));
        const QRect available = tall.screen()->availableGeometry();
        QVERIFY2(available.contains(tall.frameGeometry()), qPrintable(FramedScreen::rectText(tall.frameGeometry())));
        QCOMPARE(tall.frameGeometry().bottom(), available.bottom());
    }

    // Bars in rows at a width too small for one row: every command in sight.
    void barRowsShowEveryCommand()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *rows = new BarRows(&window);
        layout->addWidget(rows);
        layout->addStretch(1);
        for (int b = 0; b < 4; ++b) {
            QToolBar *bar = rows->addBar(QStringLiteral("bar%1").arg(b));
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            for (int a = 0; a < 3; ++a)
                bar->addAction(QStringLiteral("Ausführlicher Befehl %1.%2").arg(b).arg(a));
        }
        window.resize(700, 400);
        window.show();
        QVERIFY(FramedScreen::waitFramed(&window));
        QVERIFY(rows->height() > rows->bars().first()->height());
        const QStringList problems = FramedScreen::problemsOf(&window, QStringLiteral("bars"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

TARVALO_TEST_MAIN_FRAMED(TestWindowFramed, 1366, 768)

#include "tst_windowframed.moc"
