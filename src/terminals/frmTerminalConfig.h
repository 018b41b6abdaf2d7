#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uObjectList.h"

#include <QPointer>

#include <memory>

class GridMasterDetailView;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolBar;
class TCustomTerminal;
class TWeightingType;

// The configuration of one terminal: name, port of its panel, scale, weighing type, the
// lists its panel offers for number entry, start screen and backlight; it saves them and
// uploads the lists or the start screen to the panel. One window per terminal. The
// window uploads only through its own terminal's port, never while another window (an
// unattended weighing) holds that port, and closes only a port it opened itself.
class TFormTerminalConfig : public TFormAncestorForMDIChild
{
    Q_OBJECT
public:
    // idTerminal: the terminal shown, 0 for a new one.
    explicit TFormTerminalConfig(int idTerminal, QWidget *parent = nullptr);
    ~TFormTerminalConfig() override;

    // The open window of a terminal, or none.
    static TFormTerminalConfig *FindWindow(int idTerminal);

    void NotifyDataChanged(TChildWindowId window) override;

    // The terminal id (0 until a new terminal is saved).
    int Tag() const;
    TCustomTerminal *Terminal() const { return m_terminal.get(); }
    bool ListsReloadNeeded = true;
    // Whether this window opened the panel's port (and so closes it).
    bool OpenedPort() const { return !m_openedPort.isEmpty(); }

    void actSaveExecute();
    void actSendTerminalExecute();
    void actRefreshAttributesExecute();
    void TimerSendStartTimer();
    QTimer *TimerSendStart() const { return m_timerSendStart; }

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actSave = nullptr;
    QAction *actSendTerminal = nullptr;
    QAction *actRefreshAttributes = nullptr;
    QAction *actAttrListTab = nullptr;
    QAction *actClose = nullptr;

    QTabWidget *pageControl = nullptr;
    QWidget *tsMainParams = nullptr;
    QWidget *tsAttributes = nullptr;
    QWidget *tsAddParams = nullptr;
    QLineEdit *edtTerminalName = nullptr;
    QCheckBox *chbTerminalActive = nullptr;
    QLabel *lblNoComPortTerminal = nullptr;
    QComboBox *cmbComPort = nullptr;  // the listed ports, or any device path typed in
    QComboBox *cmbScales = nullptr;
    QComboBox *cmbBoxWeightingType = nullptr;
    GridMasterDetailView *gridMaster = nullptr;
    QLineEdit *teStartScreen[4] = {};
    QSpinBox *seBackLight = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMainPage();
    void buildListsPage();
    void buildAdditionalPage();
    void fillWeightingTypes();
    void propertyChanged(const QString &name);
    void pageChanged(int index);
    void focusPageControl();
    // Opens the panel on the terminal's port for this window; false with the message shown.
    bool openPanel();
    void startUpload(int steps);
    void releasePanel();

    std::unique_ptr<TCustomTerminal> m_terminal;
    TObjectList<TWeightingType> m_weightingTypes;
    QToolBar *m_toolBar = nullptr;
    QTimer *m_timerSendStart = nullptr;
    // The port this window opened the upload link on (it closes only that one).
    QString m_openedPort;
    int m_sendPage = 0;
};
