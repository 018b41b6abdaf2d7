#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uMainComposition.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class MdiWindowManager;
class QAction;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class Ribbon;
class RibbonGroup;
class RibbonStatusBar;
class RibbonTab;
class TFormAncestorForMDIChild;
class WindowBar;

// The main window: the ribbon frame of every working window. It runs the start-up
// (settings, language, splash, connection, login, rights) and the shut-down (close
// questions, closing window, geometry, singletons released in a fixed order), and
// runs what the program's composition puts behind its actions.
class TFormMainTarvalo : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMainTarvalo(TMainComposition composition = {}, QWidget *parent = nullptr);
    ~TFormMainTarvalo() override;

    // The main window of this process, or none.
    static TFormMainTarvalo *Instance();

    // The create handler. False when the program must end (no settings file).
    bool FormCreate();
    // The program was asked to end (missing settings, cancelled start login).
    bool IsTerminating() const { return m_terminating; }
    // Why the start found no database (shown by the deferred start); empty when connected.
    const QString &StartProblem() const { return m_startProblem; }
    // The settings file could not be read: no database is opened and the file is not written.
    bool SettingsDamaged() const { return m_settingsDamaged; }

    // --- operations other windows use
    WindowBar *GetWindowsBar() const;
    MdiWindowManager *WindowManager() const { return m_windows; }
    QMdiArea *MdiArea() const { return m_mdiArea; }
    // Shows a widget as a child window.
    QMdiSubWindow *AddChildWindow(QWidget *window);
    // The open child windows, in the order they came.
    QList<QWidget *> ChildWindows() const;
    // The first open child window of that class ("TFormUsers"), or none.
    QWidget *FindChildWindow(const QString &className) const;
    // Closes every child window, the last first, each with its save question, letting
    // pending messages run after each; stops at the first that stays open. True when
    // none is left.
    bool CloseChildWindows();
    // Brings an open child window to the front.
    void ShowChildWindow(QWidget *window);
    // The window of which at most one may be open: the open one comes to the front,
    // otherwise a new one is made.
    template<typename TWindow>
    TWindow *ShowSingleChild()
    {
        if (auto *open = qobject_cast<TWindow *>(FindChildWindow(QLatin1String(TWindow::staticMetaObject.className())))) {
            ShowChildWindow(open);
            return open;
        }
        auto *window = new TWindow;
        AddChildWindow(window);
        return window;
    }
    void BroadcastDataChanged(TChildWindowId window);
    void BuildElementTypeButtons();
    void BuildCustomReportButtons();
    // Runs a stored report template, printed or exported; nothing for an id of 0.
    void RunCustomReport(int templateId, bool print);
    // The template whose button's drop-down menu was opened last.
    int ReportTag() const { return m_reportTag; }
    void BuildScaleButtons();
    void OpenScaleWindow(int scaleId, const QString &name);
    void WriteCraneLog(int kind, const QString &text);
    void UpdateStatusBar();
    void ApplyAccessRights();
    void DisableAllRibbonItems();
    void CloseMainWindow();
    // Refreshes the texts built in code: option lists, status bar, report engine language.
    void RefreshCodeTexts();

    // --- start-up steps (run by the event loop; callable from tests)
    void DeferredStart();
    void TimerShowScalesTimer();
    QTimer *TimerShowScales() const { return m_timerShowScales; }

    // How long the close handler shows the closing window (ms).
    static int ClosingPauseMs;

    // --- ribbon
    Ribbon *ribbon = nullptr;
    RibbonStatusBar *ribbonStatusBar = nullptr;
    RibbonTab *rtScales = nullptr, *rtElements = nullptr, *rtReport = nullptr, *rtSettings = nullptr,
              *rtWindows = nullptr, *rtHelp = nullptr;
    RibbonGroup *bmbScales = nullptr, *bmbWeightings = nullptr, *bmbElements = nullptr, *bmbReports = nullptr,
                *bmbReportsCustom = nullptr, *bmbManaging = nullptr, *bmbSettings = nullptr, *bmbWindowsMDI = nullptr,
                *bmbHelp = nullptr;

    QAction *actWeightings = nullptr, *actWeightingsCustom = nullptr, *actWeightingsSeries = nullptr,
            *actElements = nullptr, *actReportCreator = nullptr, *actReportTemplates = nullptr,
            *actReport = nullptr, *actReportExcel = nullptr, *actManagingUsers = nullptr,
            *actManagingDictionaries = nullptr, *actManagingAccess = nullptr, *actManagingElemTypes = nullptr,
            *actManagingWeightTypes = nullptr, *actManagingSeries = nullptr, *actTerminalList = nullptr,
            *actSettings = nullptr, *actViewStyleBlue = nullptr, *actViewStyleBlack = nullptr,
            *actViewStyleSilver = nullptr, *rgiViewStyle = nullptr, *actWindowCloseAll = nullptr,
            *actWindowTileHoriz = nullptr, *actWindowTileVert = nullptr, *actWindowCascade = nullptr,
            *actWindowMax = nullptr, *actWindowMin = nullptr, *actAppAbout = nullptr, *actAppHelp = nullptr,
            *actSupportOnline = nullptr, *actAppClose = nullptr;

    // The right an action checks when it runs (0: none).
    int RightOf(const QAction *action) const { return m_rights.value(action, 0); }
    // Whether the window of an action exists in this program (an action without one
    // stays disabled).
    bool IsAvailable(const QAction *action) const;

public slots:
    // A later start asked this instance to come to the front.
    void BringToFront();
    // The session ends (the system asks the program to stop): no questions, no login;
    // the window geometry is kept and the program ends in order.
    void EndSession();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createRibbon();
    void createStatusBar();
    void applyComposition();
    QAction *makeAction(const QString &name, const QString &caption, const QString &icon, int right,
                        std::function<void()> run);
    // Runs an action's work after its right check: a level below 8 warns and stops.
    void runChecked(QAction *action, const std::function<void()> &work);
    void setColorScheme(const QString &name);
    void useWholeScreen();
    void openHelpFile(const QString &folder, const QString &baseName, const QString &suffix);
    void requestTerminate();
    void keepOnScreen();
    void lockEntriesUntilLogin();
    bool closeQueryChildren();
    void closeHandler();
    void releaseSingletons();
    void retranslate();
    bool isConnected() const;

    QMdiArea *m_mdiArea = nullptr;
    MdiWindowManager *m_windows = nullptr;
    QMenu *m_appMenu = nullptr;
    QMenu *pmReport = nullptr;
    QActionGroup *m_schemeGroup = nullptr;
    QTimer *m_timerShowScales = nullptr;
    QTimer *m_timerLangStrings = nullptr;
    QHash<const QAction *, int> m_rights;
    QHash<const QAction *, std::function<void()>> m_work;
    TMainComposition m_composition;
    int m_reportTag = 0;
    bool m_terminating = false;
    bool m_deferredStartPosted = false;
    bool m_deferredStartDone = false;
    bool m_closing = false;
    bool m_loginShown = false;
    bool m_settingsDamaged = false;
    QString m_startProblem;
};
