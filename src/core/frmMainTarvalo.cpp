#include "core/frmMainTarvalo.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerLanguages.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/frmAppClosing.h"
#include "core/frmAppMessages.h"
#include "core/frmLogin.h"
#include "core/frmSplashScreen.h"
#include "core/uAncestorForMDIChild.h"
#include "core/uAppLogs.h"
#include "core/uBrand.h"
#include "core/uChildWindowsBroadcast.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uStartDiagnosis.h"
#include "platform/deferredicon.h"
#include "platform/exceptionsink.h"
#include "report/reporttexts.h"
#include "platform/language.h"
#include "platform/ribbon/colorscheme.h"
#include "platform/ribbon/mdiwindows.h"
#include "platform/ribbon/ribbon.h"
#include "platform/ribbon/ribbonstatusbar.h"
#include "platform/screenfit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {
TFormMainTarvalo *g_instance = nullptr;

// Drawn when first shown: most entries wait in tabs and menus not opened yet.
QIcon ribbonIcon(const QString &name)
{
    if (name.isEmpty())
        return QIcon();
    return DeferredIcon([file = QStringLiteral(":/core/images/ribbon/%1.svg").arg(name)] { return QIcon(file); });
}
} // namespace

int TFormMainTarvalo::ClosingPauseMs = 1000;

TFormMainTarvalo::TFormMainTarvalo(TMainComposition composition, QWidget *parent)
    : QMainWindow(parent), m_composition(std::move(composition))
{
    g_instance = this;
    SetChildWindowsBroadcaster([this](TChildWindowId window) { BroadcastDataChanged(window); });
    setObjectName(QStringLiteral("FormMainTarvalo"));
    setMinimumSize(500, 400);
    // Every window of the program, dialogs and child windows included, shows this icon.
    ApplyProgramIcon();

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    m_windows = new MdiWindowManager(m_mdiArea, this);
    m_windows->setSizeRuleEnabled(true);

    createActions();
    createRibbon();
    createStatusBar();
    m_windows->setRibbon(ribbon);

    m_timerShowScales = new QTimer(this);
    m_timerShowScales->setSingleShot(true);
    m_timerShowScales->setInterval(1000);
    connect(m_timerShowScales, &QTimer::timeout, this, &TFormMainTarvalo::TimerShowScalesTimer);
    m_timerLangStrings = new QTimer(this);
    m_timerLangStrings->setSingleShot(true);
    m_timerLangStrings->setInterval(200);
    connect(m_timerLangStrings, &QTimer::timeout, this, &TFormMainTarvalo::RefreshCodeTexts);
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this, [this] {
        retranslate();
        m_timerLangStrings->start();
    });
}

TFormMainTarvalo::~TFormMainTarvalo()
{
    // Children go before the singletons their managers belong to.
    const auto frames = m_mdiArea->subWindowList();
    for (QMdiSubWindow *frame : frames)
        delete frame;
    releaseSingletons();
    if (g_instance == this) {
        g_instance = nullptr;
        SetChildWindowsBroadcaster({});
    }
}

TFormMainTarvalo *TFormMainTarvalo::Instance()
{
    return g_instance;
}

QAction *TFormMainTarvalo::makeAction(const QString &name, const QString &caption, const QString &icon, int right,
                                      std::function<void()> run)
{
    auto *action = new QAction(ribbonIcon(icon), caption, this);
    action->setObjectName(name);
    if (right != NoRight)
        m_rights.insert(action, right);
    if (run)
        m_work.insert(action, std::move(run));
    connect(action, &QAction::triggered, this, [this, action] {
        const auto work = m_work.value(action);
        if (!work)
            return;
        if (RightOf(action) != NoRight && !rightWaived(action))
            runChecked(action, work);
        else
            work();
    });
    return action;
}

bool TFormMainTarvalo::IsAvailable(const QAction *action) const
{
    return static_cast<bool>(m_work.value(action));
}

QAction *TFormMainTarvalo::Action(const QString &name) const
{
    return m_actions.value(name);
}

RibbonTab *TFormMainTarvalo::Tab(const QString &name) const
{
    return m_tabs.value(name);
}

RibbonGroup *TFormMainTarvalo::Group(const QString &name) const
{
    return m_groups.value(name);
}

const TMainEntry *TFormMainTarvalo::rowOf(const QAction *action) const
{
    for (const auto &entry : m_entries) {
        if (entry.first == action)
            return &entry.second;
    }
    return nullptr;
}

bool TFormMainTarvalo::rightWaived(const QAction *action) const
{
    const TMainEntry *row = rowOf(action);
    return row && row->rightWhileConnected && !isConnected();
}

void TFormMainTarvalo::runChecked(QAction *action, const std::function<void()> &work)
{
    if (TManagerAccessGroups::GetInstance()->GetAccessLevel(RightOf(action)) < AccessLevel::View) {
        ShowWarning(strtxtFormMain006);
        return;
    }
    work();
}

void TFormMainTarvalo::createActions()
{
    // Every entry comes from a row of the composition; one without work stays disabled.
    for (const TMainEntry &row : std::as_const(m_composition.entries)) {
        const QString name = QLatin1String(row.action);
        std::function<void()> run;
        if (row.run)
            run = [this, work = row.run] { work(this); };
        QAction *action = makeAction(name, QString(), QLatin1String(row.icon), row.right, std::move(run));
        action->setCheckable(row.checkable);
        if (*row.value)
            action->setData(QString::fromLatin1(row.value));
        if (!row.shortcut.isEmpty()) {
            action->setShortcut(row.shortcut);
            // The shortcut works with its menu closed.
            addAction(action);
        }
        m_entries.append({action, row});
        m_actions.insert(name, action);
    }
    // The checkable items of one menu exclude each other (the colour schemes).
    QHash<QString, QActionGroup *> exclusive;
    for (const auto &[action, row] : std::as_const(m_entries)) {
        if (row.place != TMainPlace::MenuItem || !row.checkable)
            continue;
        QActionGroup *&group = exclusive[QLatin1String(row.menu)];
        if (!group)
            group = new QActionGroup(this);
        group->addAction(action);
    }
    // Dynamic report buttons share one drop-down menu; opening it records the button.
    pmReport = new QMenu(this);
    for (const auto &[action, row] : std::as_const(m_entries)) {
        if (row.place == TMainPlace::TemplateMenu)
            pmReport->addAction(action);
    }
}

void TFormMainTarvalo::createRibbon()
{
    ribbon = new Ribbon(this);
    setMenuWidget(ribbon);

    for (const TMainTab &row : std::as_const(m_composition.tabs))
        m_tabs.insert(QLatin1String(row.name), ribbon->addTab(QString()));
    for (const TMainGroup &row : std::as_const(m_composition.groups)) {
        RibbonTab *tab = m_tabs.value(QLatin1String(row.tab));
        if (!tab) {
            qWarning("The ribbon has no tab %s for the group %s", row.tab, row.name);
            continue;
        }
        RibbonGroup *group = tab->addGroup(QString());
        m_groups.insert(QLatin1String(row.name), group);
        switch (row.role) {
        case TMainGroupRole::Scales:
            m_scaleGroup = group;
            break;
        case TMainGroupRole::ElementTypes:
            m_elementGroup = group;
            break;
        case TMainGroupRole::ReportTemplates:
            m_templateGroup = group;
            break;
        case TMainGroupRole::Entries:
            break;
        }
    }
    connect(ribbon, &Ribbon::dropDownAboutToShow, this,
            [this](QAction *action) { m_reportTag = action ? action->data().toInt() : 0; });

    m_appMenu = new QMenu(this);
    m_appMenu->addSection(QStringLiteral(".::Quenvik::."));
    for (const auto &[action, row] : std::as_const(m_entries)) {
        if (row.place == TMainPlace::ApplicationMenu) {
            m_appMenu->addAction(action);
            continue;
        }
        if (row.place == TMainPlace::MenuItem || row.place == TMainPlace::TemplateMenu)
            continue; // placed with their buttons
        RibbonGroup *group = m_groups.value(QLatin1String(row.group));
        if (!group) {
            qWarning("The ribbon has no group %s for the entry %s", row.group, row.action);
            continue;
        }
        if (row.place == TMainPlace::SmallButton) {
            group->addSmallButton(action);
        } else if (row.place == TMainPlace::MenuButton) {
            QList<QAction *> items;
            for (const auto &[item, itemRow] : std::as_const(m_entries)) {
                if (itemRow.place == TMainPlace::MenuItem && qstrcmp(itemRow.menu, row.action) == 0)
                    items << item;
            }
            group->addMenuButton(action, items);
        } else {
            group->addLargeButton(action);
        }
    }
    ribbon->setApplicationMenu(m_appMenu);
}

void TFormMainTarvalo::createStatusBar()
{
    ribbonStatusBar = new RibbonStatusBar(this);
    ribbonStatusBar->addTextPanel(QStringLiteral("database"), 220);
    ribbonStatusBar->addTextPanel(QStringLiteral("user"), 200);
    ribbonStatusBar->addWidgetPanel(QStringLiteral("bmbWindows"), m_windows->windowBar());
    ribbonStatusBar->addTextPanel(QStringLiteral("hidden"), 0);
    ribbonStatusBar->setPanelVisible(QStringLiteral("hidden"), false);
    setStatusBar(ribbonStatusBar);
}

void TFormMainTarvalo::retranslate()
{
    for (const auto &[action, row] : std::as_const(m_entries))
        action->setText(row.caption.Text());
    for (const TMainTab &row : std::as_const(m_composition.tabs))
        ribbon->setTabCaption(m_tabs.value(QLatin1String(row.name)), row.caption.Text());
    for (const TMainGroup &row : std::as_const(m_composition.groups)) {
        if (RibbonGroup *group = m_groups.value(QLatin1String(row.name)))
            group->setCaption(row.caption.Text());
    }
    m_windows->windowBar()->setWindowTitle(Lang::text("Okna", "Windows", "Fenster", "Ventanas"));
}

bool TFormMainTarvalo::FormCreate()
{
    // The brand logo of the ribbon is not shown; the splash carries the brand.
    if (!qApp->findChild<TFormResources *>())
        new TFormResources(qApp);
    ExceptionSink::setHandler(&TAppLogs::WriteExceptionLog);

    // Until the settings are read the station speaks the language file's default, which
    // it keeps when its settings file is missing or cannot be read: a refusal of the file,
    // Qt's reader's part of it included, comes in one language.
    const int language = TManagerLanguages::DefaultLanguageFromFile(THelpFunctions::GetLanguageFilePath());
    LanguageDispatcher::instance().setActiveLanguage(language);
    const QString settingsFile = THelpFunctions::GetDataDir() + QStringLiteral("settings.vqk");
    if (!QFile::exists(settingsFile)) {
        ShowError(TFormResources::TextIn(strtxtNoSettingsFile, language));
        requestTerminate();
        return false;
    }
    TManagerSettings *settings = TManagerSettings::GetInstance();
    settings->SetFileName(settingsFile);
    m_settingsDamaged = !settings->Load() && !settings->LastError().isEmpty();
    TItemSettings *current = settings->Current();

    LanguageDispatcher::instance().setActiveLanguage(current->IdLanguage());
    retranslate();

    auto *splash = new TFormSplashScreen(this);
    splash->show();
    splash->repaint();

    // The first tab, the scales.
    if (!ribbon->tabs().isEmpty())
        ribbon->setCurrentTab(ribbon->tabs().constFirst());
    setWindowTitle(THelpFunctions::GetAppTitleWithVersion());
    SetColorScheme(current->ColorSchemaName());

    // The local database is opened by the embedded engine that the client library
    // loads by itself; nothing needs pointing at it here. Settings that could not be
    // read say nothing reliable about the database: the defaults would open the local
    // one on a station that uses the shared server, so none is opened.
    bool connected = false;
    m_startProblem.clear();
    if (m_settingsDamaged) {
        qWarning().noquote() << settings->LastError();
        m_startProblem = TStartDiagnosis::DamagedSettingsMessage(settingsFile, settings->LastError());
    } else {
        TConnectionFb *connection = TConnectionFb::GetInstance();
        connected = connection->Connect(current->DbServer(), current->DbPath(), current->DbUser(),
                                        current->DbPassword(), current->DbIsLocal());
        if (!connected) {
            // A failure is never told without a reason.
            const QString error = connection->LastError().trimmed().isEmpty()
                                      ? QString::fromLatin1(TConnectionFb::NoEngineReason)
                                      : connection->LastError();
            m_startProblem = TStartDiagnosis::ConnectionMessage(
                TStartDiagnosis::Classify(error),
                TStartDiagnosis::DatabaseName(current->DbIsLocal(), current->DbServer(), current->DbPath()),
                current->DbUser(), error);
        }
    }
    ribbonStatusBar->setPanelIcon(QStringLiteral("database"),
                                  ribbonIcon(connected ? QStringLiteral("connected") : QStringLiteral("disconnected")));

    // The buttons of the element types and the menu templates are there before the
    // login window; they wait disabled until the login applies the rights.
    BuildElementTypeButtons();
    BuildCustomReportButtons();

    setWindowState(current->IsFullScreen() ? Qt::WindowMaximized : Qt::WindowNoState);

    // The entries not offered stay hidden and disabled for the whole run.
    for (const auto &[action, row] : std::as_const(m_entries)) {
        if (!row.offered) {
            action->setVisible(false);
            action->setEnabled(false);
        }
    }
    // The rights come from the database and are only needed after the login, which
    // applies them; until then every entry that needs a right waits disabled behind
    // the login window. Without a connection nothing is read.
    if (connected)
        lockEntriesUntilLogin();
    else
        ApplyAccessRights();
    UpdateStatusBar();
    return true;
}

void TFormMainTarvalo::requestTerminate()
{
    m_terminating = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TFormMainTarvalo::isConnected() const
{
    return TConnectionFb::GetInstance()->IsConnected();
}

bool TFormMainTarvalo::event(QEvent *event)
{
    // A hint of a hovered entry would hide the status panels (database, user, windows)
    // and paint over them; the entries show their hints as tool tips instead.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TFormMainTarvalo::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_deferredStartPosted) {
        m_deferredStartPosted = true;
        QMetaObject::invokeMethod(this, &TFormMainTarvalo::DeferredStart, Qt::QueuedConnection);
    }
}

void TFormMainTarvalo::DeferredStart()
{
    // Runs once; the login window's event loop must not start it again.
    if (m_terminating || m_deferredStartDone)
        return;
    m_deferredStartDone = true;
    TItemSettings *current = TManagerSettings::GetInstance()->Current();
    if (!current->IsFullScreen()) {
        if (current->MainFormPosX() != TItemSettings::MainFormPosNotStored
            && current->MainFormPosY() != TItemSettings::MainFormPosNotStored)
            move(current->MainFormPosX(), current->MainFormPosY());
        if (current->MainFormSizeX() > 0 && current->MainFormSizeY() > 0)
            resize(current->MainFormSizeX(), current->MainFormSizeY());
        else
            useWholeScreen();
        keepOnScreen();
        // Again once the window manager has framed the window: only then does the frame
        // tell how much of the screen its title bar takes.
        QTimer::singleShot(500, this, [this] {
            if (!isMaximized() && !isFullScreen() && !m_closing)
                keepOnScreen();
        });
    }
    if (!isConnected() && !m_startProblem.isEmpty())
        ShowError(m_startProblem);
    if (isConnected()) {
        m_loginShown = true;
        TFormLogin login(this, TFormLogin::ModeStart);
        if (login.exec() != QDialog::Accepted) {
            requestTerminate();
            return;
        }
        ApplyAccessRights();
    } else {
        DisableAllRibbonItems();
    }
    BuildScaleButtons();
    RefreshCodeTexts();
    m_timerShowScales->start();
}

void TFormMainTarvalo::useWholeScreen()
{
    // A new station: the child windows need the room. The normal size becomes the
    // screen's work area too, so that the size saved at close is a useful one.
    QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on)
        return;
    const QRect area = on->availableGeometry();
    const QMargins frame = frameGeometry().size() != size() ? QMargins(geometry().left() - frameGeometry().left(),
                                                                       geometry().top() - frameGeometry().top(),
                                                                       frameGeometry().right() - geometry().right(),
                                                                       frameGeometry().bottom() - geometry().bottom())
                                                            : QMargins();
    setGeometry(area.marginsRemoved(frame));
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMainTarvalo::keepOnScreen()
{
    // A geometry saved on a screen that is gone (a second monitor, another
    // resolution) would open the window where nobody can reach it; one larger than the
    // screen would hide its own status bar below the screen's edge.
    ScreenFit::keepOnScreen(this);
}

void TFormMainTarvalo::TimerShowScalesTimer()
{
    m_timerShowScales->stop();
    if (!m_composition.activeScales || !m_composition.openScale)
        return;
    for (const TMainScaleButton &scale : m_composition.activeScales()) {
        if (scale.autoStart)
            OpenScaleWindow(scale.id, scale.name);
    }
}

void TFormMainTarvalo::ApplyAccessRights()
{
    const bool connected = isConnected();
    TManagerAccessGroups *access = TManagerAccessGroups::GetInstance();
    const auto granted = [access](int right) { return access->GetAccessLevel(right) > AccessLevel::None; };
    for (const auto &[action, row] : std::as_const(m_entries)) {
        if (!row.offered || row.rightOnRunOnly)
            continue;
        if (row.right == NoRight)
            action->setEnabled(true);
        else if (row.rightWhileConnected)
            // Without a connection the settings must stay reachable, so that the database
            // settings can be corrected.
            action->setEnabled(IsAvailable(action) && (!connected || granted(row.right)));
        else
            action->setEnabled(IsAvailable(action) && connected && granted(row.right));
    }
    // The buttons built from the element types and the menu templates go with the right
    // of their bar.
    for (RibbonGroup *group : {m_templateGroup, m_elementGroup}) {
        if (!group)
            continue;
        for (QAction *a : group->actions()) {
            if (!isEntry(a))
                a->setEnabled(IsAvailable(a) && connected && granted(RightOf(a)));
        }
    }
    if (!connected)
        DisableAllRibbonItems();
}

bool TFormMainTarvalo::mayView(int right) const
{
    // Before the login nobody may: the rights are not read for nobody.
    if (TManagerUsers::GetInstance()->CurrentUser()->Id() <= 0)
        return false;
    return TManagerAccessGroups::GetInstance()->GetAccessLevel(right) >= AccessLevel::View;
}

bool TFormMainTarvalo::isEntry(const QAction *action) const
{
    return action && m_actions.value(action->objectName()) == action;
}

void TFormMainTarvalo::lockEntriesUntilLogin()
{
    for (auto it = m_rights.cbegin(); it != m_rights.cend(); ++it) {
        const TMainEntry *row = rowOf(it.key());
        if (!row || !row->rightOnRunOnly)
            const_cast<QAction *>(it.key())->setEnabled(false);
    }
    DisableAllRibbonItems();
}

void TFormMainTarvalo::DisableAllRibbonItems()
{
    for (const TMainGroup &row : std::as_const(m_composition.groups)) {
        RibbonGroup *group = m_groups.value(QLatin1String(row.name));
        if (!row.needsDatabase || !group)
            continue;
        for (QAction *a : group->actions())
            a->setEnabled(false);
    }
}

void TFormMainTarvalo::BuildScaleButtons()
{
    if (!m_scaleGroup)
        return;
    m_scaleGroup->clear();
    const QList<TMainScaleButton> scales =
        m_composition.activeScales ? m_composition.activeScales() : QList<TMainScaleButton>();
    for (const TMainScaleButton &scale : scales) {
        auto *action = new QAction(ribbonIcon(QStringLiteral("scale")), scale.name, m_scaleGroup);
        action->setToolTip(scale.description);
        action->setData(scale.id);
        action->setEnabled(static_cast<bool>(m_composition.openScale));
        connect(action, &QAction::triggered, this,
                [this, id = scale.id, name = scale.name] { OpenScaleWindow(id, name); });
        m_scaleGroup->addLargeButton(action);
    }
    if (!isConnected())
        DisableAllRibbonItems();
}

void TFormMainTarvalo::BuildElementTypeButtons()
{
    if (!m_elementGroup)
        return;
    // Every button but the bar's own entries ("All elements") is rebuilt from the element types.
    for (QAction *a : m_elementGroup->actions()) {
        if (isEntry(a))
            continue;
        m_elementGroup->removeButton(m_elementGroup->buttonFor(a));
        m_rights.remove(a);
        m_work.remove(a);
        a->deleteLater();
    }
    if (!m_composition.elementTypes || !m_composition.openElementList)
        return;
    // Without a database there are no element types to read.
    if (!isConnected()) {
        DisableAllRibbonItems();
        return;
    }
    const bool allowed = mayView(Right::Elements);
    for (const TMainElementTypeButton &type : m_composition.elementTypes()) {
        QAction *action = makeAction(QStringLiteral("actElementType%1").arg(type.id), type.name,
                                     QStringLiteral("elements"), Right::Elements,
                                     [this, id = type.id] { m_composition.openElementList(this, id); });
        const QString hint = QString(strtxtFormMain005).replace(QLatin1String("%s"), type.name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setData(type.id);
        action->setEnabled(allowed);
        m_elementGroup->addLargeButton(action);
    }
}

void TFormMainTarvalo::BuildCustomReportButtons()
{
    if (!m_templateGroup)
        return;
    for (QAction *a : m_templateGroup->actions()) {
        m_rights.remove(a);
        m_work.remove(a);
        a->deleteLater();
    }
    m_templateGroup->clear();
    if (!m_composition.customReports || !m_composition.runCustomReport || !isConnected())
        return;
    const bool allowed = mayView(Right::Reports);
    for (const TMainElementTypeButton &report : m_composition.customReports()) {
        QAction *action =
            makeAction(QStringLiteral("actReportTemplate%1").arg(report.id), report.name, QStringLiteral("report"),
                       Right::Reports, [this, id = report.id] { RunCustomReport(id, true); });
        action->setToolTip(report.name);
        action->setStatusTip(report.name);
        action->setData(report.id);
        action->setEnabled(allowed);
        m_templateGroup->addDropDownButton(action, pmReport->actions());
    }
}

void TFormMainTarvalo::RunCustomReport(int templateId, bool print)
{
    if (templateId > 0 && m_composition.runCustomReport)
        m_composition.runCustomReport(this, templateId, print);
    m_reportTag = 0;
}

void TFormMainTarvalo::OpenScaleWindow(int scaleId, const QString &name)
{
    Q_UNUSED(name);
    if (m_composition.openScale)
        m_composition.openScale(this, scaleId);
}

void TFormMainTarvalo::BroadcastDataChanged(TChildWindowId window)
{
    for (QWidget *w : ChildWindows()) {
        if (auto *child = qobject_cast<TFormAncestorForMDIChild *>(w))
            child->NotifyDataChanged(window);
    }
}

void TFormMainTarvalo::WriteCraneLog(int kind, const QString &text)
{
    TAppLogs::WriteCraneLog(kind, text);
}

void TFormMainTarvalo::UpdateStatusBar()
{
    const bool connected = isConnected();
    const QString place = TManagerSettings::GetInstance()->Current()->DbIsLocal() ? strtxtFormMain010 : strtxtFormMain011;
    // Damaged settings do not tell which place was meant.
    ribbonStatusBar->setPanelText(QStringLiteral("database"),
                                  m_settingsDamaged ? strtxtFormMain002
                                                    : QStringLiteral("%1 - %2").arg(place, connected ? strtxtFormMain001
                                                                                                     : strtxtFormMain002));
    ribbonStatusBar->setPanelText(QStringLiteral("user"),
                                  connected ? TManagerUsers::GetInstance()->CurrentUser()->Name() : strtxtFormMain003);
}

void TFormMainTarvalo::RefreshCodeTexts()
{
    m_timerLangStrings->stop();
    TManagerSettings::GetInstance()->BuildOptionLists();
    UpdateStatusBar();
    // The report engine's own texts (preview window) follow the interface language.
    const QString languageFile = THelpFunctions::GetFrLocalizationDir()
        + ReportTexts::fileNameForLanguage(LanguageDispatcher::instance().activeLanguage());
    if (QFile::exists(languageFile))
        ReportTexts::loadFile(languageFile);
}

void TFormMainTarvalo::SetColorScheme(const QString &name)
{
    const ColorScheme::Scheme scheme = ColorScheme::apply(name);
    const QString chosen = ColorScheme::name(scheme);
    for (const auto &[action, row] : std::as_const(m_entries)) {
        if (row.checkable && chosen == QLatin1String(row.value))
            action->setChecked(true);
    }
    TManagerSettings::GetInstance()->Current()->SetColorSchemaName(chosen);
}

void TFormMainTarvalo::OpenHelpFile(const QString &folder, const QString &baseName, const QString &suffix)
{
    static const char *const codes[] = {"PL", "EN", "DE", "EN"};
    int language = TManagerSettings::GetInstance()->Current()->IdLanguage();
    if (language < 1 || language > 4)
        language = 2;
    const QString base = THelpFunctions::GetProgramDir() + folder + QLatin1Char('/') + baseName
        + QLatin1String(codes[language - 1]);
    if (suffix == QLatin1String(".pdf")) {
        if (THelpFunctions::RunFile(base + suffix))
            return;
    } else {
        // The support tool: the file as named, or a Linux program of the same name.
        for (const QString &candidate : {base + suffix, base}) {
            if (QFileInfo(candidate).isExecutable() && THelpFunctions::StartDetached(candidate, {}))
                return;
        }
    }
    ShowInfo(strtxtNoHelpFileAvailableYet);
}

void TFormMainTarvalo::ShowChildWindow(QWidget *window)
{
    // The frame is the child window of the area; bring it forward and restore it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (frame->isMinimized())
            frame->showNormal();
        m_mdiArea->setActiveSubWindow(frame);
        frame->raise();
    }
    window->setFocus();
}

bool TFormMainTarvalo::CloseChildWindows()
{
    const QList<QWidget *> children = ChildWindows();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QPointer<QWidget> child(*it);
        if (!child)
            continue;
        // The frame goes with its window: closing only the window inside would leave an
        // empty frame and its window-bar button behind.
        QWidget *frame = qobject_cast<QMdiSubWindow *>(child->parentWidget());
        if (!(frame ? frame : child.data())->close())
            return false;
        QApplication::processEvents();
    }
    // The closed windows are deleted now, before whatever needs them gone runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ChildWindows().isEmpty();
}

QMdiSubWindow *TFormMainTarvalo::AddChildWindow(QWidget *window)
{
    return m_windows->addChild(window);
}

QList<QWidget *> TFormMainTarvalo::ChildWindows() const
{
    QList<QWidget *> result;
    for (QMdiSubWindow *frame : m_windows->children()) {
        if (frame && frame->widget())
            result << frame->widget();
    }
    return result;
}

QWidget *TFormMainTarvalo::FindChildWindow(const QString &className) const
{
    for (QWidget *w : ChildWindows()) {
        if (QLatin1String(w->metaObject()->className()) == className)
            return w;
    }
    return nullptr;
}

WindowBar *TFormMainTarvalo::GetWindowsBar() const
{
    return m_windows->windowBar();
}

void TFormMainTarvalo::BringToFront()
{
    qInfo("Brought to the front by a later start");
    // Minimise and restore, as a window manager would for a click on the taskbar.
    const Qt::WindowStates state = windowState() & ~Qt::WindowMinimized;
    setWindowState(windowState() | Qt::WindowMinimized);
    setWindowState(state);
    show();
    raise();
    activateWindow();
}

void TFormMainTarvalo::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || m_closing)
        return;
    if (!TManagerSettings::GetInstance()->Current()->IsPassw2MinApp() || !isConnected())
        return;
    // Staying minimised needs a valid login; otherwise the window comes back.
    QTimer::singleShot(0, this, [this] {
        TFormLogin login(this, TFormLogin::ModeRestore);
        if (login.exec() != QDialog::Accepted)
            setWindowState(windowState() & ~Qt::WindowMinimized);
    });
}

bool TFormMainTarvalo::closeQueryChildren()
{
    const QList<QWidget *> children = ChildWindows();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto *child = qobject_cast<TFormAncestorForMDIChild *>(*it)) {
            if (!child->CanClose())
                return false;
        }
    }
    return true;
}

void TFormMainTarvalo::closeEvent(QCloseEvent *event)
{
    if (m_closing || m_terminating) {
        event->accept();
        return;
    }
    if (!closeQueryChildren()) {
        event->ignore();
        return;
    }
    if (TManagerSettings::GetInstance()->Current()->IsPassw2CloseApp() && isConnected()) {
        TFormLogin login(this, TFormLogin::ModeClosing);
        if (login.exec() != QDialog::Accepted) {
            event->ignore();
            return;
        }
    }
    closeHandler();
    event->accept();
}

void TFormMainTarvalo::closeHandler()
{
    m_closing = true;
    QApplication::processEvents();
    auto *closing = new TFormAppClosing(this);
    closing->show();
    QApplication::processEvents();
    if (ClosingPauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(ClosingPauseMs));

    // A damaged settings file is kept exactly as it is for its repair.
    TManagerSettings *settings = TManagerSettings::GetInstance();
    const QRect geometry = normalGeometry();
    settings->Current()->SetMainFormPos(geometry.x(), geometry.y());
    settings->Current()->SetMainFormSize(geometry.width(), geometry.height());
    if (!m_settingsDamaged)
        settings->SaveMainFormGeometry();

    const QList<QWidget *> children = ChildWindows();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto *child = qobject_cast<TFormAncestorForMDIChild *>(*it))
            child->CloseWithoutQuery();
        else if (auto *frame = qobject_cast<QMdiSubWindow *>((*it)->parentWidget()))
            frame->close();
    }
    QApplication::processEvents();
}

void TFormMainTarvalo::EndSession()
{
    if (m_closing)
        return;
    if (!m_terminating) {
        const int pause = ClosingPauseMs;
        ClosingPauseMs = 0;
        closeHandler();
        ClosingPauseMs = pause;
    }
    m_terminating = true;
    // Leaves every event loop, modal ones (an open login or message box) included.
    QCoreApplication::exit(0);
}

void TFormMainTarvalo::CloseMainWindow()
{
    close();
}

void TFormMainTarvalo::releaseSingletons()
{
    for (const auto &release : std::as_const(m_composition.release))
        release();
}
