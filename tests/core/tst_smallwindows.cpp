/*
 * Checks the program's small windows. The splash screen's timer is driven step by step until it
 * shows the main window and frees itself. The closing window's label is checked in each language.
 * The about box is checked for its title and the close button's result. The brand picture is
 * compared pixel by pixel with the vector drawing at several sizes. The date window is checked for
 * one day and for a period with times, and for how OK and Cancel leave the bound item.
 */
#include "core/cItemDates.h"
#include "core/frmAbout.h"
#include "core/frmAppClosing.h"
#include "core/frmDatesItem.h"
#include "core/frmSplashScreen.h"
#include "core/uBrand.h"
#include "platform/language.h"
#include "platform/nullabledatetimeedit.h"
#include "support/testmain.h"

#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>

class TestSmallWindows : public QObject
{
    Q_OBJECT
private slots:
    void splashRunsHundredStepsThenShowsMainWindow();
    void closingWindowText_data();
    void closingWindowText();
    void aboutShowsTitle();
    void brandFollowsItsSize();
    void dateWindowOneDay();
    void dateWindowPeriodWithTimes();
    void dateWindowCancelKeepsItem();
};

void TestSmallWindows::splashRunsHundredStepsThenShowsMainWindow()
{
    QMainWindow main;
    QPointer<TFormSplashScreen> splash = new TFormSplashScreen(&main);
    QSignalSpy finished(splash.data(), &TFormSplashScreen::finished);
    splash->show();
    QCOMPARE(splash->size(), QSize(510, 345));
    QCOMPARE(splash->TimerSplash()->interval(), 30);
    QVERIFY(splash->TimerSplash()->isActive());
    // Emitting timeout directly runs each step at once instead of waiting 30 ms a tick; after 99
    // ticks the bar reads 99 and the main window is still hidden.
    for (int step = 1; step < 100; ++step) {
        QMetaObject::invokeMethod(splash->TimerSplash(), "timeout", Qt::DirectConnection);
        QCOMPARE(splash->ProgressBar()->value(), step);
        QVERIFY(!main.isVisible());
    }
    // The 100th tick emits finished once and shows the main window. The splash frees itself later
    // rather than at once, so QTRY_VERIFY keeps processing events until the QPointer becomes null.
    QMetaObject::invokeMethod(splash->TimerSplash(), "timeout", Qt::DirectConnection);
    QCOMPARE(finished.count(), 1);
    QVERIFY(main.isVisible());
    QTRY_VERIFY(splash.isNull()); // it frees itself
}

void TestSmallWindows::closingWindowText_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addRow("pl") << 1 << QStringLiteral("Zamykanie aplikacji…");
    QTest::addRow("en") << 2 << QStringLiteral("Closing application…");
    QTest::addRow("de") << 3 << QStringLiteral("Anwendung wird beendet…");
    QTest::addRow("es") << 4 << QStringLiteral("Cerrando la aplicación…");
}

void TestSmallWindows::closingWindowText()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    // The language must be set before the window is built, because the label text is read from the
    // new window; language 1 is put back afterwards so that later tests start from it.
    LanguageDispatcher::instance().setActiveLanguage(language);
    TFormAppClosing closing;
    QCOMPARE(closing.findChild<QLabel *>(QStringLiteral("lblClosing"))->text(), text);
    LanguageDispatcher::instance().setActiveLanguage(1);
}

void TestSmallWindows::aboutShowsTitle()
{
    TFormAbout about;
    QCOMPARE(about.LblProgramName()->text(), QStringLiteral("Dovrel Tarvalo"));
    about.show();
    // The close button is expected to accept the dialog, not reject it.
    about.findChild<QPushButton *>(QStringLiteral("AkcClose"))->click();
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void TestSmallWindows::brandFollowsItsSize()
{
    // Painted again and again, and at another size, it is the drawing at that size.
    const auto drawn = [](QWidget &w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background, so the image holds only what the
        // widget paints itself over the same transparent fill the reference has.
        w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const auto drawing = [](QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/core/images/brand.svg")).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return image;
    };
    TBrandPicture brand;
    // The repeated 510x345 entry checks that a second paint at the same size gives the same image.
    // 255x172 is half of 510x345, with 172.5 rounded down.
    for (const QSize size : {QSize(510, 345), QSize(510, 345), QSize(255, 172), QSize(600, 400)}) {
        brand.resize(size);
        const QImage expected = drawing(size);
        QCOMPARE(drawn(brand), expected);
    }
}

void TestSmallWindows::dateWindowOneDay()
{
    TItemDates item;
    // Only the first date is set, with no times and no second date, so the form should show one
    // date-only editor.
    item.SetItemDate1(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    TFormDatesItem form(nullptr, &item);
    form.show();
    QVERIFY(!form.deDate2()->isVisible());
    QCOMPARE(form.deDate1()->kind(), NullableDateTimeEdit::Kind::Date);
    QCOMPARE(form.deDate1()->value().date(), QDate(2024, 3, 7));
    form.deDate1()->setValue(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    // OK writes the edited value back into the item.
    form.findChild<QPushButton *>(QStringLiteral("actOk"))->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(item.ItemDate1().date(), QDate(2024, 4, 1));
}

void TestSmallWindows::dateWindowPeriodWithTimes()
{
    TItemDates item;
    // WithTime is set before the dates are set; with a second date given, the form shows both
    // editors, and they show times as well.
    item.WithTime = true;
    item.SetItemDate1(QDateTime(QDate(2024, 3, 1), QTime(6, 0)));
    item.SetItemDate2(QDateTime(QDate(2024, 3, 31), QTime(22, 0)));
    TFormDatesItem form(nullptr, &item);
    form.show();
    QVERIFY(form.deDate2()->isVisible());
    QCOMPARE(form.deDate1()->kind(), NullableDateTimeEdit::Kind::DateTime);
    QCOMPARE(form.deDate2()->value(), QDateTime(QDate(2024, 3, 31), QTime(22, 0)));
    form.deDate2()->setValue(QDateTime(QDate(2024, 3, 30), QTime(23, 59, 59)));
    form.findChild<QPushButton *>(QStringLiteral("actOk"))->click();
    // The first date was not touched and keeps its 06:00 time; the second keeps the seconds that
    // were typed into it.
    QCOMPARE(item.ItemDate1(), QDateTime(QDate(2024, 3, 1), QTime(6, 0)));
    QCOMPARE(item.ItemDate2(), QDateTime(QDate(2024, 3, 30), QTime(23, 59, 59)));
}

void TestSmallWindows::dateWindowCancelKeepsItem()
{
    TItemDates item;
    {
        TFormDatesItem form(nullptr, &item);
        form.show();
        form.findChild<QPushButton *>(QStringLiteral("actCancel"))->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    QCOMPARE(item.BindingCount(), 0); // unbound when the window goes
    // Cancel wrote nothing, so the date is still null, as on a new item.
    QVERIFY(item.ItemDate1().isNull());
}

TARVALO_TEST_MAIN(TestSmallWindows)
#include "tst_smallwindows.moc"
