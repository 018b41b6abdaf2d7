/*
 * Builds the designer's main window, picks its language from the command line or the catalogue,
 * lists the catalogue's layouts and opens one in a modal ReportDesignerDialog. The constructor
 * installs the file choosers, builds every widget in buildWindow and then runs FormCreate, which
 * may mark the program to end before anything is shown. Language changes go through
 * activateLanguage, which switches the dispatcher and then calls siLang1ChangeLanguage for
 * captions and the engine's text file. Menu choices also store the language in the catalogue,
 * which writes it when it is destroyed with the window. List rows carry pointers to catalogue
 * items, which the edit action follows.
 */
#include "designer/frmMainReportDesignerVQK.h"

#include "designer/uDesignerPalette.h"
#include "platform/language.h"
#include "platform/qttranslations.h"
#include "platform/savefiledialog.h"
#include "platform/screenfit.h"
#include "report/reportdesigner.h"
#include "report/reporttexts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 of each row keeps its TReportItem pointer under this role, as an integer.
constexpr int EntryRole = Qt::UserRole + 1;

// Empty stays empty, so the engine's language file name is then used with no folder; "/opt/lang"
// becomes "/opt/lang/", and a path ending in either slash is kept as it is.
QString withTrailingSlash(const QString &dir)
{
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir;
    return dir + QLatin1Char('/');
}

// Painted once at the given size; the label stretches it to its own width. The title is drawn 16
// pixels in from each side and centred vertically.
QPixmap bannerPixmap(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(0x1d, 0x3f, 0x6e));
    g.setColorAt(1, QColor(0x4f, 0x8a, 0xc9));
    p.fillRect(pixmap.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Quenvik ReportDesigner"));
    return pixmap;
}

} // namespace

TFormMainReportDesignerVQK::TFormMainReportDesignerVQK(const QStringList &arguments, const QString &programDir,
                                                       QWidget *parent)
    : QMainWindow(parent),
      m_programDir(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir)
{
    setObjectName(QStringLiteral("FormMainReportDesignerVQK"));
    // Qt's own dialogs (open, save, print) follow the designer's language.
    new QtDialogTranslations(this);
    // Default file choosers; tests may overwrite them after construction.
    OpenFileChooser = [this] { return RunOpenDialogReport(); };
    SaveFileChooser = [this](const QString &current) { return RunSaveDialogReport(current); };
    // buildWindow must come first: FormCreate changes captions through retranslate, which uses
    // every action and menu created there.
    buildWindow();
    FormCreate(arguments);
}

TFormMainReportDesignerVQK::~TFormMainReportDesignerVQK() = default;

void TFormMainReportDesignerVQK::buildWindow()
{
    setWindowTitle(QStringLiteral("Quenvik ReportDesigner"));
    resize(720, 520);

    m_menuApplication = menuBar()->addMenu(QString());
    m_menuApplication->setObjectName(QStringLiteral("menuApplication"));
    // Closing the window ends the designer; Alt+F4 is set as the action's shortcut.
    actClose = m_menuApplication->addAction(QString(), this, &QWidget::close);
    actClose->setObjectName(QStringLiteral("actClose"));
    actClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    m_menuLanguage = menuBar()->addMenu(QString());
    m_menuLanguage->setObjectName(QStringLiteral("menuLanguage"));
    // Exclusive, so at most one language entry shows as checked.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    // Each entry goes through chooseLanguage, which also stores the choice in the catalogue.
    actLangPL = m_menuLanguage->addAction(QStringLiteral("Polski"), this, [this] { actLangPLExecute(); });
    actLangEN = m_menuLanguage->addAction(QStringLiteral("English"), this, [this] { actLangENExecute(); });
    actLangDE = m_menuLanguage->addAction(QStringLiteral("Deutsch"), this, [this] { actLangDEExecute(); });
    actLangPL->setObjectName(QStringLiteral("actLangPL"));
    actLangEN->setObjectName(QStringLiteral("actLangEN"));
    actLangDE->setObjectName(QStringLiteral("actLangDE"));
    for (QAction *a : {actLangPL, actLangEN, actLangDE}) {
        a->setCheckable(true);
        group->addAction(a);
    }

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banner = new QLabel;
    m_banner->setObjectName(QStringLiteral("pnlBanner"));
    m_banner->setFixedHeight(60);
    m_banner->setScaledContents(true);
    m_banner->setPixmap(bannerPixmap(QSize(720, 60)));
    layout->addWidget(m_banner);

    vstReports = new QTreeWidget;
    vstReports->setObjectName(QStringLiteral("vstReports"));
    vstReports->setColumnCount(3);
    vstReports->setRootIsDecorated(false);
    vstReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstReports->setAllColumnsShowFocus(true);
    vstReports->setUniformRowHeights(true);
    vstReports->header()->setSectionsMovable(true);
    vstReports->header()->setSectionResizeMode(QHeaderView::Interactive);
    vstReports->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vstReports->setColumnWidth(0, 70);
    vstReports->setColumnWidth(1, 380);
    // A double-click runs the same action as the edit button.
    connect(vstReports, &QTreeWidget::itemDoubleClicked, this, [this] { actReportEdit->trigger(); });
    layout->addWidget(vstReports, 1);

    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(8, 6, 8, 6);
    actReportEdit = new QAction(this);
    actReportEdit->setObjectName(QStringLiteral("actReportEdit"));
    connect(actReportEdit, &QAction::triggered, this, [this] { actReportEditExecute(); });
    acCustomtReportEdit = new QAction(this);
    acCustomtReportEdit->setObjectName(QStringLiteral("acCustomtReportEdit"));
    connect(acCustomtReportEdit, &QAction::triggered, this, [this] { acCustomtReportEditExecute(); });
    m_btnEdit = new QPushButton;
    m_btnEdit->setObjectName(QStringLiteral("btnReportEdit"));
    m_btnEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The buttons only trigger the actions, so clicks, double-clicks and the actions share one
    // handler each.
    connect(m_btnEdit, &QPushButton::clicked, actReportEdit, &QAction::trigger);
    m_btnCustom = new QPushButton;
    m_btnCustom->setObjectName(QStringLiteral("btnCustomReportEdit"));
    m_btnCustom->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(m_btnCustom, &QPushButton::clicked, acCustomtReportEdit, &QAction::trigger);
    buttons->addWidget(m_btnEdit);
    buttons->addWidget(m_btnCustom);
    buttons->addStretch(1);
    layout->addWidget(bottom);
    setCentralWidget(central);
    // Creates the status bar now, so messages from FormCreate and EditReport have a place to
    // appear.
    statusBar();

    // The window is made in Polish, its first language: a start in Polish keeps these
    // captions and the engine's texts as they are.
    LanguageDispatcher::instance().setActiveLanguage(m_language);
    // retranslate needs all the widgets above to exist.
    retranslate();
}

void TFormMainReportDesignerVQK::FormCreate(const QStringList &arguments)
{
    // Arguments: 0 is the language switch, 1 the folder of the engine's language files, 2 the
    // folder of the layouts.
    LanguageFilesDir.clear();
    if (arguments.size() >= 2)
        LanguageFilesDir = withTrailingSlash(arguments.at(1));
    const QString catalogue = QDir(m_programDir).filePath(QStringLiteral("reports.vqk"));
    // Nothing to do without arguments (started by hand) or without a catalogue; the
    // program then ends without showing anything, whatever state the catalogue is in.
    if (arguments.isEmpty() || !QFileInfo(catalogue).isFile()) {
        // The caller checks TerminateRequested; show() below is never reached.
        m_terminate = true;
        return;
    }
    QString error;
    m_catalogue = TReportsXml::Open(catalogue, m_programDir, &error);
    // A catalogue that exists but cannot be read still opens the window, with an empty list and
    // the reason in the status bar.
    if (!m_catalogue)
        statusBar()->showMessage(error);
    // Applied before fillList, because the list is built on the first GetReports call and joins
    // each FILE to the reports folder set at that moment.
    if (m_catalogue && arguments.size() >= 3) {
        const QString dir = arguments.at(2).trimmed();
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            m_catalogue->SetReportsDir(withTrailingSlash(dir));
    }
    // "-en" becomes "-EN" and selects 2; a switch only activates its language and never stores it.
    const QString switchText = arguments.at(0).trimmed().toUpper();
    int language;
    if (switchText == QLatin1String("-PL"))
        language = 1;
    else if (switchText == QLatin1String("-EN"))
        language = 2;
    else if (switchText == QLatin1String("-DE"))
        language = 3;
    else
        language = m_catalogue ? m_catalogue->Language() : 1;
    // The designer speaks three languages; anything else stored reads as Polish.
    if (language < 1 || language > 3)
        language = 1;
    // Since m_language starts as 1, a start in Polish changes nothing here and loads no engine
    // language file.
    activateLanguage(language);
    fillList();
    // Centred in the screen's available area when the window has a screen.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    if (screen.isValid())
        move(screen.center() - rect().center());
    ScreenFit::keepOnScreen(this);
    show();
}

void TFormMainReportDesignerVQK::fillList()
{
    // Rows are cleared first so a repeated fill does not duplicate them; without a catalogue the
    // list stays empty.
    vstReports->clear();
    if (!m_catalogue)
        return;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (TReportItem *entry : m_catalogue->GetReports()) {
        // Columns: ID, name, and the file name without folders.
        auto *item = new QTreeWidgetItem(vstReports, {entry->ID, entry->Name, entry->ShortFileName()});
        // The pointer stays valid only while the catalogue does not rebuild its list.
        item->setData(0, EntryRole, QVariant::fromValue(quintptr(entry)));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setIcon(0, icon);
        for (int c = 0; c < 3; ++c)
            item->setFont(c, font);
    }
    // The first row is made current so the edit button works without a click.
    if (vstReports->topLevelItemCount() > 0)
        vstReports->setCurrentItem(vstReports->topLevelItem(0));
}

bool TFormMainReportDesignerVQK::activateLanguage(int language)
{
    if (language == m_language)
        return false;
    // The dispatcher is switched before the captions are rebuilt, the same order buildWindow uses.
    LanguageDispatcher::instance().setActiveLanguage(language);
    siLang1ChangeLanguage(language);
    return true;
}

void TFormMainReportDesignerVQK::chooseLanguage(int language)
{
    activateLanguage(language);
    // A choice is stored even when it is the active language: a start with a switch
    // does not store its language, and the next start without one reads the catalogue.
    if (m_catalogue)
        m_catalogue->SetLanguage(language);
}

void TFormMainReportDesignerVQK::siLang1ChangeLanguage(int language)
{
    // m_language is set before retranslate, which picks the checked menu entry from it.
    m_language = language;
    retranslate();
    // LanguageFilesDir is empty or ends with a slash, so plain concatenation gives the path.
    const QString file = LanguageFilesDir + ReportTexts::fileNameForLanguage(language);
    // When the file is missing nothing is reset or loaded: the engine keeps the texts it had and
    // m_engineFile keeps the previous file.
    if (QFileInfo(file).isFile()) {
        // Start from the built-in texts, so that a file without some keys does not
        // leave the previous language's texts behind.
        ReportTexts::resetToDefaults();
        // m_engineFile changes only when loading succeeds.
        if (ReportTexts::loadFile(file))
            m_engineFile = file;
    }
}

void TFormMainReportDesignerVQK::retranslate()
{
    // All entries are unchecked first, then the one for m_language is checked: 2 English, 3
    // German, any other value Polish.
    for (QAction *a : {actLangPL, actLangEN, actLangDE})
        a->setChecked(false);
    (m_language == 2 ? actLangEN : m_language == 3 ? actLangDE : actLangPL)->setChecked(true);
    // Header captions are rebuilt on every change; column 0 stays "ID" in every language.
    vstReports->setHeaderLabels({QStringLiteral("ID"), Lang::text("Raport", "Report", "Bericht", ""),
                                 Lang::text("Nazwa pliku", "Filename", "Dateinamen", "")});
    vstReports->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    m_menuApplication->setTitle(Lang::text("Aplikacja", "Application", "Anwendung", ""));
    actClose->setText(Lang::text("Zamknij program", "Close program", "Programm beenden", ""));
    m_menuLanguage->setTitle(Lang::text("Wybierz język", "Select language", "Sprache wählen", ""));
    actReportEdit->setText(Lang::text("Edytuj wybrany raport", "Edit selected report", "Ausgewählten Bericht bearbeiten", ""));
    acCustomtReportEdit->setText(Lang::text("Edytuj własny raport", "Edit custom report", "Eigenen Bericht bearbeiten", ""));
    // The buttons copy the actions' texts, so they follow each change of language.
    m_btnEdit->setText(actReportEdit->text());
    m_btnCustom->setText(acCustomtReportEdit->text());
}

QString TFormMainReportDesignerVQK::RunOpenDialogReport()
{
    QFileDialog dialog(this, Lang::text("Wybierz plik raportu...", "Select report file...", "Berichtsdatei wählen...", ""));
    dialog.setObjectName(QStringLiteral("OpenDialogReport"));
    dialog.setNameFilter(QStringLiteral("*.fr3"));
    dialog.setDefaultSuffix(QStringLiteral("fr3"));
    // Only an existing file can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Starts in the layouts' folder, which the command line may have changed.
    if (m_catalogue)
        dialog.setDirectory(m_catalogue->ReportsDir());
    // Cancel, or no selection, gives an empty string, which callers treat as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString TFormMainReportDesignerVQK::RunSaveDialogReport(const QString &current)
{
    SaveFileDialog::Request request;
    request.parent = this;
    request.title = Lang::text("Zapisz raport...", "Save report...", "Bericht speichern...", "");
    request.filters = QStringLiteral("*.fr3");
    request.fileName = current;
    request.objectName = QStringLiteral("SaveDialogReport");
    // The current file name is offered as the default; the answer is returned as it comes.
    return SaveFileDialog::ask(request);
}

void TFormMainReportDesignerVQK::actReportEditExecute()
{
    QTreeWidgetItem *item = vstReports->currentItem();
    if (!item)
        return;
    // The pointer comes from the row's data; a row without it gives null.
    auto *entry = reinterpret_cast<TReportItem *>(item->data(0, EntryRole).value<quintptr>());
    if (!entry)
        return;
    EditReport(entry->FileName);
}

void TFormMainReportDesignerVQK::acCustomtReportEditExecute()
{
    // Without a chooser, or on cancel, nothing opens.
    const QString file = OpenFileChooser ? OpenFileChooser() : QString();
    if (!file.isEmpty())
        EditReport(file);
}

bool TFormMainReportDesignerVQK::EditReport(const QString &fileName)
{
    // The dialog lives only for this call; exec below blocks until the designer is closed.
    ReportDesignerDialog dialog(this);
    ReportDesigner *designer = dialog.designer();
    QString error;
    // On a load failure the error goes to the status bar and no dialog appears.
    if (!designer->loadFromFile(fileName, &error)) {
        // No box: the layout simply does not open; the status line says why.
        statusBar()->showMessage(error);
        return false;
    }
    statusBar()->clearMessage();
    designer->setPaletteGroups(DesignerPaletteGroups());
    // Every save and save-as in the designer comes back to this window; the hook captures this,
    // which outlives the local dialog.
    designer->setSaveHook([this](ReportDesigner &d, bool saveAs, QString *err) {
        return frxDesigner1SaveReport(d, saveAs, err);
    });
    // Captions are translated after setup, right before the dialog shows.
    dialog.retranslate();
    dialog.exec();
    // True means the file loaded, whatever the user then did in the designer.
    return true;
}

bool TFormMainReportDesignerVQK::frxDesigner1SaveReport(ReportDesigner &designer, bool saveAs, QString *error)
{
    Q_UNUSED(saveAs)
    const QString file = SaveFileChooser ? SaveFileChooser(designer.fileName()) : QString();
    if (file.isEmpty())
        return false;
    // The designer's file name changes only after a successful write, so a failed save keeps the
    // old name.
    if (!designer.layout().saveToFile(file, error))
        return false;
    designer.setFileName(file);
    return true;
}
