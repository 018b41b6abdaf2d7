/*
 * Checks that Qt's own file-save and print dialogs show their texts in the active station
 * language, through the qtbase translation that QtDialogTranslations loads. Each row sets a
 * language, compares the file name of the loaded translation, then opens a real modal dialog. A
 * ModalDriver, made before the dialog's blocking call, polls for the modal widget from inside that
 * call's event loop, reads its texts and closes it. Rows whose translation file is not installed
 * are reported through TARVALO_MISSING, and cleanup sets Polish again after every row so that no
 * row inherits another's language.
 */
#include "platform/language.h"
#include "platform/qttranslations.h"
#include "platform/savefiledialog.h"
#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Polls for the application's modal widget and hands each new one to step, until step
// answers false or five seconds pass (then every dialog is rejected, so the test fails
// instead of waiting).
class ModalDriver
{
public:
    // The timer is started here but fires only while an event loop runs, which is the nested loop
    // of the dialog opened after the driver is made; so the driver must exist before the blocking
    // call.
    explicit ModalDriver(std::function<bool(QWidget *)> step) : m_step(std::move(step))
    {
        // 20 ms between ticks times the 250 ticks allowed in poll gives the five-second limit.
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

private:
    void poll()
    {
        // Every tick counts, whether a modal was found or not, so the limit is time and not
        // dialogs seen: the 251st tick comes about 5020 ms after the start.
        if (++m_ticks > 250) {
            m_timer.stop();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        // m_last keeps a dialog that stays open from being handed to step on every tick, and a
        // modal that is not yet visible is waited for, so step always sees it shown.
        if (!modal || modal == m_last || !modal->isVisible())
            return;
        m_last = modal;
        // step answers true to keep watching for the next modal, such as the overwrite question
        // that follows the file dialog; false ends polling.
        if (!m_step(modal))
            m_timer.stop();
    }

    std::function<bool(QWidget *)> m_step;
    QTimer m_timer;
    // Only compared by address, never dereferenced.
    QWidget *m_last = nullptr;
    int m_ticks = 0;
};

// A label missing under that object name yields a text such as "(no lookInLabel)", so the
// comparison fails with a readable value instead of dereferencing null.
QString labelText(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// The window title comes first and printDialog relies on that; then every button text, group box
// title and label text found among the descendants.
QStringList textsOf(QWidget *dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (auto *b : dialog->findChildren<QAbstractButton *>())
        texts << b->text();
    for (auto *g : dialog->findChildren<QGroupBox *>())
        texts << g->title();
    for (auto *l : dialog->findChildren<QLabel *>())
        texts << l->text();
    return texts;
}

} // namespace

// Qt's own file and print dialogs speak the station's language: its translations of the
// dialogs are loaded for the active language and exchanged when the language changes
// (English needs none). Both programs make the same object.
class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void saveDialogAndItsQuestion_data();
    void saveDialogAndItsQuestion();
    void printDialog_data();
    void printDialog();
};

// Runs after every row, so each row starts from Polish whatever the previous one set.
void TestQtTranslations::cleanup()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
}

// The file column is compared with the file name of loadedFile; the English row expects no file to
// be loaded at all.
void TestQtTranslations::saveDialogAndItsQuestion_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");        // Qt's translation loaded (empty: none)
    QTest::addColumn<QStringList>("labels");  // "File name", "Look in", "Files of type"
    QTest::addColumn<QString>("question");
    QTest::addRow("PL") << int(LanguageDispatcher::Polish) << "qtbase_pl.qm"
                        << QStringList{"Nazwa &pliku:", "Szukaj w:", "Pliki rodzaju:"}
                        << QString::fromUtf8("list.txt już istnieje.\nCzy chcesz go zastąpić?");
    QTest::addRow("DE") << int(LanguageDispatcher::German) << "qtbase_de.qm"
                        << QStringList{"Datei&name:", "Suchen in:", "Dateien des Typs:"}
                        << QString::fromUtf8("Die Datei list.txt existiert bereits.\nSoll sie überschrieben werden?");
    QTest::addRow("ES") << int(LanguageDispatcher::Spanish) << "qtbase_es.qm"
                        << QStringList{"&Nombre de fichero:", "Ver en:", "Ficheros de tipo:"}
                        << QString::fromUtf8("El fichero list.txt ya existe.\n¿Desea reemplazarlo?");
    // In the body the language passes through Spanish just before English, so this row checks that
    // a loaded translation is taken away again, not only that none is added.
    QTest::addRow("EN after ES") << int(LanguageDispatcher::English) << ""
                                 << QStringList{"File &name:", "Look in:", "Files of type:"}
                                 << QStringLiteral("list.txt already exists.\nDo you want to replace it?");
}

void TestQtTranslations::saveDialogAndItsQuestion()
{
    QFETCH(int, language);
    QFETCH(QString, file);
    QFETCH(QStringList, labels);
    QFETCH(QString, question);
    // English rows never need a file, so they never reach this report.
    if (!file.isEmpty() && !QFile::exists(QDir(QtDialogTranslations::directory()).filePath(file)))
        TARVALO_MISSING(QStringLiteral("Qt's translation %1 is not installed (qt6-translations-l10n)").arg(file));

    // Made before any language change, so it has to follow later changes while alive, unlike
    // printDialog, which makes it after the language is set.
    QtDialogTranslations translations;
    // The language changes while the object lives, as it does in both programs.
    LanguageDispatcher::instance().setActiveLanguage(language == LanguageDispatcher::Spanish
                                                         ? int(LanguageDispatcher::German)
                                                         : int(LanguageDispatcher::Spanish));
    // The first switch went to a language other than the row's (German for the Spanish row,
    // Spanish for all others), so this one is always a real change: the DE row goes through
    // Spanish to German and must end with qtbase_de.qm, not qtbase_es.qm.
    LanguageDispatcher::instance().setActiveLanguage(language);
    QCOMPARE(QFileInfo(translations.loadedFile()).fileName(), file);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty list.txt must exist so that accepting the proposed name brings up the overwrite
    // question.
    QFile existing(dir.filePath(QStringLiteral("list.txt")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QStringList shownLabels;
    QString shownQuestion;
    int step = 0;
    ModalDriver driver([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // First sighting of the file dialog; accept is queued so that it runs after poll has
            // returned, not inside the timer callback.
            if (step++ == 0) {
                shownLabels = {labelText(dialog, "fileNameLabel"), labelText(dialog, "lookInLabel"),
                               labelText(dialog, "fileTypeLabel")};
                // Save with the proposed name of a file that exists: the question comes.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                return true;
            }
            // After No the file dialog is the active modal again; m_last then holds the message
            // box, so the dialog counts as new, step is 1 and it is rejected, which makes ask
            // return an empty name.
            dialog->reject();
            return false;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shownQuestion = box->text();
            // No keeps the existing file and leaves the file dialog open.
            box->button(QMessageBox::No)->click();
            return true;
        }
        // Any other modal is passed over while polling goes on.
        return true;
    });
    SaveFileDialog::Request request;
    request.title = QStringLiteral("Export");
    request.filters = QStringLiteral("Text file (*.txt)");
    request.fileName = dir.filePath(QStringLiteral("list.txt"));
    // An empty result shows that the dialog ended by rejection after No, not by acceptance.
    QVERIFY(SaveFileDialog::ask(request).isEmpty());
    QCOMPARE(shownLabels, labels);
    QCOMPARE(shownQuestion, question);
}

void TestQtTranslations::printDialog_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("texts"); // title, printer box, properties, options, print, cancel
    QTest::addRow("PL") << int(LanguageDispatcher::Polish) << "qtbase_pl.qm"
                        << QStringList{"Drukowanie", "Drukarka", QString::fromUtf8("&Właściwości"), "&Opcje >>",
                                       "Wy&drukuj", "Anuluj"};
    QTest::addRow("DE") << int(LanguageDispatcher::German) << "qtbase_de.qm"
                        << QStringList{"Drucken", "Drucker", "&Eigenschaften", "&Einstellungen >>", "&Drucken",
                                       "Abbrechen"};
    QTest::addRow("ES") << int(LanguageDispatcher::Spanish) << "qtbase_es.qm"
                        << QStringList{"Imprimir", "Impresora", "P&ropiedades", "&Opciones >>", "Im&primir",
                                       "Cancelar"};
    QTest::addRow("EN") << int(LanguageDispatcher::English) << ""
                        << QStringList{"Print", "Printer", "P&roperties", "&Options >>", "&Print", "Cancel"};
}

void TestQtTranslations::printDialog()
{
    QFETCH(int, language);
    QFETCH(QString, file);
    QFETCH(QStringList, texts);
    if (!file.isEmpty() && !QFile::exists(QDir(QtDialogTranslations::directory()).filePath(file)))
        TARVALO_MISSING(QStringLiteral("Qt's translation %1 is not installed (qt6-translations-l10n)").arg(file));

    // The language is set before the object is made, so its constructor alone must load the right
    // file.
    LanguageDispatcher::instance().setActiveLanguage(language);
    QtDialogTranslations translations;
    QCOMPARE(QFileInfo(translations.loadedFile()).fileName(), file);

    QStringList shown;
    ModalDriver driver([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            shown = textsOf(dialog);
            dialog->reject();
            // One print dialog is all that is needed, so polling stops here.
            return false;
        }
        return true;
    });
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // exec blocks in its own event loop, where the driver's timer fires and rejects the dialog.
    dialog.exec();
    QVERIFY(!shown.isEmpty());
    // Only the title is compared by position; the other expected texts need only appear somewhere
    // among the gathered ones.
    QCOMPARE(shown.first(), texts.first());
    for (const QString &text : std::as_const(texts))
        QVERIFY2(shown.contains(text), qPrintable(text + QStringLiteral(" not in: ") + shown.join(QStringLiteral(" | "))));
}

TARVALO_TEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
