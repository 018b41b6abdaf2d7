#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uMainComposition.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class MdiWindowManager;
class QAction;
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

    // --- ribbon, built from the composition's rows
    Ribbon *ribbon = nullptr;
    RibbonStatusBar *ribbonStatusBar = nullptr;
    // The action of an entry by its object name ("actManagingUsers"), or none.
    QAction *Action(const QString &name) const;
    // A tab or a group by its row's name ("rtSettings", "bmbManaging"), or none.
    RibbonTab *Tab(const QString &name) const;
    RibbonGroup *Group(const QString &name) const;
    // The rows the ribbon was built from.
    const TMainComposition &Composition() const { return m_composition; }

    // The right an action checks when it runs (0: none).
    int RightOf(const QAction *action) const { return m_rights.value(action, NoRight); }
    // Whether the window of an action exists in this program (an action without one
    // stays disabled).
    bool IsAvailable(const QAction *action) const;

    // Applies a colour scheme ("Blue", "Black", "Silver"; anything else is "Blue"), checks
    // its gallery item and keeps its name in the settings.
    void SetColorScheme(const QString &name);
    // Opens the manual (".pdf") or starts the support program of the station's language
    // from that folder below the program folder; says so when there is none.
    void OpenHelpFile(const QString &folder, const QString &baseName, const QString &suffix);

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
    QAction *makeAction(const QString &name, const QString &caption, const QString &icon, int right,
                        std::function<void()> run);
    // The row an entry's action was made from, or none (a button built from data).
    const TMainEntry *rowOf(const QAction *action) const;
    bool isEntry(const QAction *action) const;
    // The logged-in user may open what the right guards (level view or more).
    bool mayView(int right) const;
    // The entry's right does not count now (the settings without a database).
    bool rightWaived(const QAction *action) const;
    // Runs an action's work after its right check: a level below 8 warns and stops.
    void runChecked(QAction *action, const std::function<void()> &work);
    void useWholeScreen();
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
    // The entries' actions in the order of their rows, with their rows.
    QList<std::pair<QAction *, TMainEntry>> m_entries;
    QHash<QString, QAction *> m_actions;
    QHash<QString, RibbonTab *> m_tabs;
    QHash<QString, RibbonGroup *> m_groups;
    // The groups the main window fills from the station's data.
    RibbonGroup *m_scaleGroup = nullptr;
    RibbonGroup *m_elementGroup = nullptr;
    RibbonGroup *m_templateGroup = nullptr;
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
