/*
 * Builds and runs the configuration window of one terminal. The constructor loads the terminal
 * through the custom-terminal manager, builds three tabs bound to its properties, and records the
 * window in a static list so FindWindow can return it by terminal id. Changes of scale or weighing
 * type mark the attribute lists for reload, and the reload runs when the lists tab is next shown.
 * Saving writes the start lines back and tells the terminal list to rebind. Sending opens the
 * shared panel link on the terminal's port, shows a progress window, and then builds the upload
 * from a 500 ms timer once the panel has answered.
 */
#include "terminals/frmTerminalConfig.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/uChildWindowParts.h"
#include "core/uChildWindowsBroadcast.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uPortCombo.h"
#include "core/uListWindowPattern.h"
#include "masterdata/cItemWeightingType.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"
#include "terminals/cDataSourceTerminalGroups.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/cManagerTerminals.h"
#include "terminals/frmAutomat.h"
#include "terminals/frmSendDataToLCD.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
// Tab indexes in the order the constructor adds the tabs (main, lists, additional). Reordering the
// build calls would make pageChanged and actSendTerminalExecute test the wrong tab.
enum Page { MainPage = 0, ListsPage = 1, AdditionalPage = 2 };

// Function-local static registry of every constructed window. QPointer becomes null when its
// window is destroyed, so FindWindow skips dead entries.
QList<QPointer<TFormTerminalConfig>> &openWindows()
{
    static QList<QPointer<TFormTerminalConfig>> windows;
    return windows;
}

TManagerCustomTerminal *manager()
{
    return TManagerCustomTerminal::GetInstance();
}

// Replaces each "%s" in a message with the port name. For example, "port %s busy" with port "COM3"
// gives "port COM3 busy".
QString withPort(const QString &text, const QString &port)
{
    return QString(text).replace(QLatin1String("%s"), port);
}

// Closes the shared progress window if one exists, then processes pending events so the close is
// handled before any message that follows.
void closeProgress()
{
    if (TFormSendDataToLCD *progress = TFormSendDataToLCD::Instance())
        progress->close();
    QCoreApplication::processEvents();
}
} // namespace

// The terminal is loaded before any page is built, because each builder fills its widgets from the
// loaded values: port, scale, weighing type, start lines and backlight. A failed load only shows a
// message, and the window still opens.
TFormTerminalConfig::TFormTerminalConfig(int idTerminal, QWidget *parent)
    : TFormAncestorForMDIChild(parent), m_terminal(std::make_unique<TCustomTerminal>())
{
    // Registered first so FindWindow can see the window at once. The destructor removes it again.
    openWindows().append(this);
    setObjectName(QStringLiteral("FormTerminalConfig"));
    setWindowTitle(Lang::text("Konfiguracja terminala", "Terminal configuration", "Terminalkonfiguration",
                              "Configuración del terminal"));
    resize(720, 520);
    // Changes are kept only by the save action.
    AskSaveOnClose = false;

    // The id is set before LoadTerminal, which reads the terminal with that id into the object.
    m_terminal->SetID(idTerminal);
    TResultRec loaded;
    manager()->LoadTerminal(*m_terminal, loaded);
    if (!loaded.Success)
        ShowError(loaded.Msg.isEmpty() ? QString(strtxtFormTerminalConfig_001) : loaded.Msg);

    actClose = makeAction(this, "actClose", Lang::text("Zamknij", "Close", "Schließen", "Cerrar"),
        Lang::text("Zamknij okno", "Close window", "Fenster schließen", "Cerrar la ventana"), QStyle::SP_DialogCloseButton);
    actSave = makeAction(this, "actSave",
        Lang::text("Zapisz konfigurację", "Save configuration", "Konfiguration speichern", "Guardar configuración"),
        Lang::text("Zapisz konfigurację terminala", "Save terminal configuration", "Terminalkonfiguration speichern",
            "Guardar la configuración del terminal"),
        QStyle::SP_DialogSaveButton);
    actSendTerminal = makeAction(this, "actSendTerminal",
        Lang::text("Wyślij do terminala", "Send to terminal", "An Terminal senden", "Enviar al terminal"),
        Lang::text("Wyślij listy lub ekran startowy do terminala", "Send the lists or the start screen to the terminal",
            "Listen oder Startbildschirm an das Terminal senden", "Enviar las listas o la pantalla inicial al terminal"),
        QStyle::SP_ArrowRight);
    actRefreshAttributes = makeAction(this, "actRefreshAttributes",
        Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar"),
        Lang::text("Odśwież listy atrybutów", "Refresh attribute lists", "Attributlisten aktualisieren",
            "Actualizar las listas de atributos"),
        QStyle::SP_BrowserReload);
    actAttrListTab = makeAction(this, "actAttrListTab",
        Lang::text("Listy atrybutów", "Attribute lists", "Attributlisten", "Listas de atributos"),
        Lang::text("Pokaż listy atrybutów", "Show attribute lists", "Attributlisten zeigen",
            "Mostrar las listas de atributos"),
        QStyle::SP_FileDialogListView);

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actSave);
    m_toolBar->addAction(actSendTerminal);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actAttrListTab);
    m_toolBar->addAction(actRefreshAttributes);

    pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    pageControl->setFocusPolicy(Qt::StrongFocus);
    buildMainPage();
    buildListsPage();
    buildAdditionalPage();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(pageControl, 1);

    // The upload is started half a second later from this single-shot timer, not directly. This
    // lets startUpload show the progress window first, and delays the check of panel.Answered in
    // TimerSendStartTimer until after the link was opened.
    m_timerSendStart = new QTimer(this);
    m_timerSendStart->setObjectName(QStringLiteral("TimerSendStart"));
    m_timerSendStart->setSingleShot(true);
    m_timerSendStart->setInterval(500);
    connect(m_timerSendStart, &QTimer::timeout, this, &TFormTerminalConfig::TimerSendStartTimer);

    connect(actClose, &QAction::triggered, this, &TFormTerminalConfig::CloseWindow);
    connect(actSave, &QAction::triggered, this, &TFormTerminalConfig::actSaveExecute);
    connect(actSendTerminal, &QAction::triggered, this, &TFormTerminalConfig::actSendTerminalExecute);
    connect(actRefreshAttributes, &QAction::triggered, this, &TFormTerminalConfig::actRefreshAttributesExecute);
    connect(actAttrListTab, &QAction::triggered, this, [this] { pageControl->setCurrentWidget(tsAttributes); });
    connect(pageControl, &QTabWidget::currentChanged, this, &TFormTerminalConfig::pageChanged);
    // Every property change of the terminal, including those made through the bound editors,
    // reaches propertyChanged.
    connect(m_terminal.get(), &TBaseControlBind::OnChangeProperty, this, &TFormTerminalConfig::propertyChanged);

    // Save permission depends on the author of the loaded terminal and the TerminalList right.
    // Send follows it, because pageChanged enables send only while save is enabled.
    const bool mayChange = TManagerAccessGroups::GetInstance()->HasAccess(m_terminal->IdAuthor(), Right::TerminalList);
    actSave->setEnabled(mayChange);
    actSendTerminal->setEnabled(false);
    actRefreshAttributes->setEnabled(false);
    // The main tab is already current, so this emits no currentChanged. Send and refresh stay
    // disabled until another tab is chosen.
    pageControl->setCurrentWidget(tsMainParams);
}

// Removes this window and any already-null entries from the registry. It stops the timer so
// TimerSendStartTimer cannot run during destruction, and releases the panel port if this window
// opened it.
TFormTerminalConfig::~TFormTerminalConfig()
{
    openWindows().removeAll(QPointer<TFormTerminalConfig>(this));
    openWindows().removeAll(QPointer<TFormTerminalConfig>());
    m_timerSendStart->stop();
    releasePanel();
    // The grids let go of the terminal's sources before the terminal goes.
    m_terminal->GetGroupItemsSource()->SetMasterRowProvider({});
    gridMaster->detail()->setSourceModel(nullptr);
    gridMaster->master()->setSourceModel(nullptr);
}

// Non-positive ids return null, so a window of an unsaved terminal (Tag 0) is never handed out as
// an existing window. Otherwise the first live window whose terminal id matches is returned.
TFormTerminalConfig *TFormTerminalConfig::FindWindow(int idTerminal)
{
    if (idTerminal <= 0)
        return nullptr;
    for (const QPointer<TFormTerminalConfig> &window : std::as_const(openWindows()))
        if (window && window->Tag() == idTerminal)
            return window;
    return nullptr;
}

// Read from the terminal each time, not stored, so it follows the terminal's current id.
int TFormTerminalConfig::Tag() const
{
    return m_terminal->Id();
}

// Nothing other windows change affects what this window shows, so the notification is ignored.
void TFormTerminalConfig::NotifyDataChanged(TChildWindowId window)
{
    Q_UNUSED(window);
}

// Builds the basic tab. Name, active flag, scale and weighing type are bound to terminal
// properties by name, after the combos have their items. The port combo is not bound; its own
// lambda writes the terminal.
void TFormTerminalConfig::buildMainPage()
{
    tsMainParams = new QWidget(pageControl);
    tsMainParams->setObjectName(QStringLiteral("tsMainParams"));
    pageControl->addTab(tsMainParams, Lang::text("Parametry podstawowe", "Basic parameters", "Grundparameter",
                                                 "Parámetros básicos"));
    auto *form = new QFormLayout(tsMainParams);

    edtTerminalName = new QLineEdit(tsMainParams);
    edtTerminalName->setObjectName(QStringLiteral("edtTerminalName"));
    edtTerminalName->setMaxLength(255);
    form->addRow(Lang::text("Nazwa terminala", "Terminal name", "Terminalname", "Nombre del terminal"), edtTerminalName);

    chbTerminalActive = new QCheckBox(Lang::text("Aktywny", "Active", "Aktiv", "Activo"), tsMainParams);
    chbTerminalActive->setObjectName(QStringLiteral("chbTerminalActive"));
    form->addRow(QString(), chbTerminalActive);

    lblNoComPortTerminal = new QLabel(QStringLiteral("Brak portów COM"), tsMainParams);
    lblNoComPortTerminal->setObjectName(QStringLiteral("lblNoComPortTerminal"));
    // The ports the system finds and the stable by-id names; any device path can be
    // typed in. "Brak portów COM" stays beside the list while the system finds none.
    const QStringList ports = PortCombo::Choices();
    cmbComPort = new QComboBox(tsMainParams);
    cmbComPort->setObjectName(QStringLiteral("cmbComPort"));
    PortCombo::Fill(cmbComPort, m_terminal->PortComTerminal(), ports);
    // Both the combo and its line editor are filtered, so eventFilter can stop Return, Enter and
    // Escape in either of them.
    cmbComPort->installEventFilter(this);
    cmbComPort->lineEdit()->installEventFilter(this);
    // Each change of the port text goes straight into the terminal. openPanel and
    // actSendTerminalExecute therefore use a typed port before it is saved.
    connect(cmbComPort, &QComboBox::currentTextChanged, this,
            [this] { m_terminal->SetPortComTerminal(PortCombo::Value(cmbComPort)); });
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(cmbComPort, 1);
    portRow->addWidget(lblNoComPortTerminal);
    // The no-ports label is shown only when the system list is empty. A typed path still works
    // then.
    lblNoComPortTerminal->setVisible(ports.isEmpty());
    form->addRow(Lang::text("Port COM", "COM port", "COM-Port", "Puerto COM"), portRow);

    cmbScales = new QComboBox(tsMainParams);
    cmbScales->setObjectName(QStringLiteral("cmbScales"));
    // Each item carries the scale id as data. If the terminal's IdScale matches no listed scale,
    // findData gives -1 and the combo shows no selection.
    for (const TScale *scale : TManagerScales::GetInstance()->GetScales())
        cmbScales->addItem(scale->Name(), scale->Id());
    cmbScales->setCurrentIndex(cmbScales->findData(m_terminal->IdScale()));
    form->addRow(Lang::text("Waga", "Scale", "Waage", "Báscula"), cmbScales);

    cmbBoxWeightingType = new QComboBox(tsMainParams);
    cmbBoxWeightingType->setObjectName(QStringLiteral("cmbBoxWeightingType"));
    fillWeightingTypes();
    form->addRow(Lang::text("Rodzaj ważenia", "Weighing type", "Wägungsart", "Tipo de pesaje"), cmbBoxWeightingType);

    m_terminal->Bind(edtTerminalName, QStringLiteral("Name"));
    m_terminal->Bind(chbTerminalActive, QStringLiteral("IsActive"));
    m_terminal->Bind(cmbScales, QStringLiteral("IdScale"));
    m_terminal->Bind(cmbBoxWeightingType, QStringLiteral("IdWeighingType"));
}

// Rebuilds the weighing-type choices for the terminal's current scale into m_weightingTypes, whose
// objects back the items. Signals are blocked while clearing and refilling, so the passing index
// changes are not emitted. The terminal's IdWeighingType is then selected, or no item if it is not
// among the types.
void TFormTerminalConfig::fillWeightingTypes()
{
    const QSignalBlocker blocker(cmbBoxWeightingType);
    cmbBoxWeightingType->clear();
    TManagerWeightingTypes::GetInstance()->GetWeightingTypesForScale(m_weightingTypes, m_terminal->IdScale(), true);
    for (const TWeightingType *type : m_weightingTypes)
        cmbBoxWeightingType->addItem(type->Name(), type->Id());
    cmbBoxWeightingType->setCurrentIndex(cmbBoxWeightingType->findData(m_terminal->IdWeighingType()));
}

// Builds the lists tab. The master grid shows attribute groups with their per-terminal active and
// list flags, and the detail grid shows the items of the focused group. The hidden columns carry
// modified, deleted and author state, and the destructor clears the bindings made here.
void TFormTerminalConfig::buildListsPage()
{
    tsAttributes = new QWidget(pageControl);
    tsAttributes->setObjectName(QStringLiteral("tsAttributes"));
    pageControl->addTab(tsAttributes, Lang::text("Listy atrybutów", "Attribute lists", "Attributlisten",
                                                 "Listas de atributos"));
    using E = GridColumn::Editor;
    using M = TDataSourceTerminalGroups;
    using D = TDataSourceTerminalGroupItems;
    const QString active = Lang::text("Aktywny", "Active", "Aktiv", "Activo");
    gridMaster = new GridMasterDetailView(tsAttributes);
    gridMaster->setObjectName(QStringLiteral("gridMaster"));
    gridMaster->master()->setObjectName(QStringLiteral("gridMasterTableView"));
    gridMaster->detail()->setObjectName(QStringLiteral("gridDetailTableView"));
    gridMaster->master()->setColumns(
        {column(M::colId, QStringLiteral("ID"), E::Text, false, false),
         column(M::colName, Lang::text("Nazwa grupy", "Group name", "Gruppenname", "Nombre del grupo"), E::Text, true, false),
         column(M::colTermIsActive, active, E::Check),
         column(M::colTermIsList, Lang::text("Lista", "List", "Liste", "Lista"), E::Check),
         hiddenColumn(M::colIsModified, QStringLiteral("IsModified")),
         hiddenColumn(M::colIsDeleted, QStringLiteral("IsDeleted")),
         hiddenColumn(M::colIdAuthor, QStringLiteral("IdAuthor"))});
    gridMaster->detail()->setColumns(
        {column(D::colId, QStringLiteral("ID"), E::Text, false, false),
         column(D::colName, Lang::text("Nazwa atrybutu", "Attribute name", "Attributname", "Nombre del atributo"),
                E::Text, true, false),
         column(D::colIsActive, active, E::Check, true, false),
         column(D::colTermIsActive, Lang::text("Aktywny w terminalu", "Active in terminal", "Aktiv im Terminal",
                                               "Activo en el terminal"), E::Check),
         column(D::colNumber, Lang::text("Numer", "Number", "Nummer", "Número"), E::Text, true, true, 3),
         column(D::colTermName, Lang::text("Nazwa w terminalu", "Name in terminal", "Name im Terminal",
                                           "Nombre en el terminal"), E::Text, true, true,
                TTerminalGroupItem::TermNameLength),
         hiddenColumn(D::colIsModified, QStringLiteral("IsModified")),
         hiddenColumn(D::colIsDeleted, QStringLiteral("IsDeleted")),
         hiddenColumn(D::colIdAuthor, QStringLiteral("IdAuthor"))});
    auto *layout = new QVBoxLayout(tsAttributes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gridMaster);
    // Bound once here. actRefreshAttributesExecute binds again after reloading the groups.
    TListWindowPattern::BindMasterDetail(gridMaster, m_terminal->GetGroupsSource(),
                                                m_terminal->GetGroupItemsSource());
}

// Builds the additional tab. The start lines are not bound to the terminal: actSaveExecute and
// TimerSendStartTimer read them from the editors. Backlight, limited to 0 to 255, is bound.
void TFormTerminalConfig::buildAdditionalPage()
{
    tsAddParams = new QWidget(pageControl);
    tsAddParams->setObjectName(QStringLiteral("tsAddParams"));
    pageControl->addTab(tsAddParams, Lang::text("Parametry dodatkowe", "Additional parameters", "Zusatzparameter",
                                                "Parámetros adicionales"));
    auto *form = new QFormLayout(tsAddParams);
    const QStringList lines = m_terminal->StartLines();
    // lines.value(i) gives an empty string when the terminal has fewer than four start lines.
    // Those editors start blank.
    for (int i = 0; i < 4; ++i) {
        teStartScreen[i] = new QLineEdit(tsAddParams);
        teStartScreen[i]->setObjectName(QStringLiteral("teStartScreen%1").arg(i + 1));
        teStartScreen[i]->setMaxLength(20);
        teStartScreen[i]->setText(lines.value(i));
        form->addRow(Lang::text("Linia %1", "Line %1", "Zeile %1", "Línea %1").arg(i + 1), teStartScreen[i]);
    }
    // Return in line i moves the focus to line i+1. Only the first three lines get this, since the
    // fourth has no next field.
    for (int i = 0; i < 3; ++i)
        connect(teStartScreen[i], &QLineEdit::returnPressed, this, [this, i] { teStartScreen[i + 1]->setFocus(); });
    seBackLight = new QSpinBox(tsAddParams);
    seBackLight->setObjectName(QStringLiteral("seBackLight"));
    seBackLight->setRange(0, 255);
    form->addRow(Lang::text("Podświetlenie", "Backlight", "Hintergrundbeleuchtung", "Retroiluminación"), seBackLight);
    m_terminal->Bind(seBackLight, QStringLiteral("Backlight"));
}

// Returning true consumes Return, Enter and Escape pressed in the port combo or its editor, so
// neither of them handles those keys. Every other event goes to the base class.
bool TFormTerminalConfig::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == cmbComPort || (cmbComPort && watched == cmbComPort->lineEdit())) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            return true;
    }
    return TFormAncestorForMDIChild::eventFilter(watched, event);
}

// A new scale resets the weighing type to 0 and refills the choices, because the old type may not
// be offered for the new scale. Either change marks the attribute lists stale, and pageChanged
// reloads them on the next visit to the lists tab.
void TFormTerminalConfig::propertyChanged(const QString &name)
{
    if (name == QLatin1String("IdScale")) {
        m_terminal->SetIdWeighingType(0);
        fillWeightingTypes();
        ListsReloadNeeded = true;
    } else if (name == QLatin1String("IdWeighingType")) {
        ListsReloadNeeded = true;
    }
}

// Called before save, before send and on every tab change, so grid edits still open are in the
// data sources before they are read.
void TFormTerminalConfig::focusPageControl()
{
    // Edits still open in a grid are posted first.
    gridMaster->detail()->commitEdit();
    gridMaster->master()->commitEdit();
    pageControl->setFocus();
}

// Refresh is enabled only on the lists tab. Send is enabled on the lists or additional tab, and
// only when save is allowed. ListsReloadNeeded starts true, so the first visit to the lists tab
// always loads the groups. For example, after the scale is changed on the main tab, going to the
// lists tab reloads them.
void TFormTerminalConfig::pageChanged(int index)
{
    focusPageControl();
    actRefreshAttributes->setEnabled(index == ListsPage);
    actSendTerminal->setEnabled(actSave->isEnabled() && (index == ListsPage || index == AdditionalPage));
    if (index == ListsPage && ListsReloadNeeded)
        actRefreshAttributesExecute();
    else if (index == AdditionalPage)
        teStartScreen[0]->setFocus();
}

// Reloads the groups from the manager, clears the stale flag and binds the grids again to the
// terminal's sources. With at least one group, the first one is focused so the detail grid shows
// its items.
void TFormTerminalConfig::actRefreshAttributesExecute()
{
    manager()->LoadGroups(*m_terminal);
    ListsReloadNeeded = false;
    TListWindowPattern::BindMasterDetail(gridMaster, m_terminal->GetGroupsSource(),
                                                m_terminal->GetGroupItemsSource());
    if (m_terminal->Groups().Count() > 0)
        gridMaster->focusMasterRow(0);
}

void TFormTerminalConfig::actSaveExecute()
{
    // This check also covers calls made directly rather than through the disabled action.
    if (!actSave->isEnabled())
        return;
    focusPageControl();
    QStringList lines;
    for (QLineEdit *line : teStartScreen)
        lines << line->text();
    // The four editors are joined with newlines. For example, "A", "B", "", "" becomes "A\nB\n\n".
    m_terminal->SetStartText(lines.join(QLatin1Char('\n')));
    TResultRec result;
    manager()->Save(*m_terminal, result);
    // On failure the manager's message, or the default text, is shown, and nothing else happens.
    if (!result.Success) {
        ShowError(result.Msg.isEmpty() ? QString(strtxtFormTerminalConfig_001) : result.Msg);
        return;
    }
    ShowInfo(strtxtFormTerminalConfig_002);
    if (!result.Info.isEmpty())
        ShowInfo(result.Info);
    // The terminal list rebinds only when both hold: its manager is marked for reload and the
    // notice names the list's window id.
    TManagerTerminals::GetInstance()->ReloadNeeded = true;
    NotifyChildWindowsDataChanged(TChildWindowId::TerminalList);
}

// The panel is one shared object. If this window had opened another port (compared by PortKey),
// that port is released first. The call is refused when the panel sits on a different port and is
// either open or driven by an unattended window. A closed panel is otherwise given this port and
// connected, and only then is m_openedPort set. A panel already open on this port is used without
// this window taking ownership of it.
bool TFormTerminalConfig::openPanel()
{
    const QString port = m_terminal->PortComTerminal();
    TManagerPessLCD *lcd = TManagerPessLCD::GetInstance();
    TPessLCD &panel = lcd->Panel();
    // The terminal's port changed since this window opened one: the old one goes.
    if (!m_openedPort.isEmpty() && TManagerPessLCD::PortKey(m_openedPort) != TManagerPessLCD::PortKey(port))
        releasePanel();
    // The link is open on another terminal's port, or an unattended window answers it for
    // another terminal: that one is not this window's to take.
    const bool otherPort = TManagerPessLCD::PortKey(panel.PortName) != TManagerPessLCD::PortKey(port);
    if (otherPort && (panel.IsOpen() || TFormAutomat::PanelDriver())) {
        ShowError(withPort(strtxtFormTerminalConfig_003, port));
        return false;
    }
    if (!panel.IsOpen()) {
        panel.ReconnectAllowed = true;
        panel.PortName = port;
        if (!panel.Connect()) {
            // Reconnection is switched off again after a failed connect. The panel keeps the port
            // name.
            panel.ReconnectAllowed = false;
            ShowError(withPort(strtxtFormTerminalConfig_003, port));
            return false;
        }
        m_openedPort = port;
    }
    return true;
}

// ExistingInstance is checked for null, so with no manager there is nothing to release. The panel
// is touched only if it is open on exactly the port this window opened (a plain string compare).
// Its upload callbacks are cleared so later records do not drive this window's progress.
// m_openedPort is cleared in every case.
void TFormTerminalConfig::releasePanel()
{
    TManagerPessLCD *lcd = TManagerPessLCD::ExistingInstance();
    if (lcd && !m_openedPort.isEmpty()) {
        TPessLCD &panel = lcd->Panel();
        if (panel.IsOpen() && panel.PortName == m_openedPort) {
            panel.OnUploadRecord = nullptr;
            panel.OnUploadDone = nullptr;
            // An unattended window answers the panel on that link now: it stays open for it.
            if (!TFormAutomat::PanelDriver()) {
                panel.ReconnectAllowed = false;
                panel.Close();
            }
        }
    }
    m_openedPort.clear();
}

// The enabled check also covers direct calls. The tab current at the time decides what is sent:
// the lists tab sends the attribute lists, and the additional tab sends the start screen.
void TFormTerminalConfig::actSendTerminalExecute()
{
    if (!actSendTerminal->isEnabled())
        return;
    focusPageControl();
    const int page = pageControl->currentIndex();
    if (page != ListsPage && page != AdditionalPage)
        return;
    if (m_terminal->PortComTerminal().trimmed().isEmpty()) {
        ShowWarning(strtxtManagerCustomTerminal_002);
        return;
    }
    // Nothing is opened for lists that cannot be sent.
    int records = 5;
    // PrepareSendData returns the number of items in result.Code. Zero items stops with a warning
    // before the panel is opened. For example, Code 12 gives 13 progress steps.
    if (page == ListsPage) {
        TResultRec result;
        manager()->PrepareSendData(*m_terminal, result);
        if (!result.Success) {
            ShowWarning(result.Msg.isEmpty() ? QString(strtxtFormTerminalConfig_004) : result.Msg);
            return;
        }
        if (result.Code == 0) {
            ShowWarning(strtxtManagerCustomTerminal_008);
            return;
        }
        // One record per item and the closing record.
        records = result.Code + 1;
    }
    // The panel is opened before the progress handlers are set. OnUploadDone stays null until
    // TimerSendStartTimer has built the upload.
    if (!openPanel())
        return;
    TPessLCD &panel = TManagerPessLCD::GetInstance()->Panel();
    panel.OnUploadDone = nullptr;
    panel.OnUploadRecord = [] {
        if (TFormSendDataToLCD *progress = TFormSendDataToLCD::Instance())
            progress->StepIt();
    };
    // The tab is remembered because the timer fires later, when another tab may be showing.
    m_sendPage = page;
    startUpload(records);
}

// An existing progress window is reused as it is, and the steps count is used only when a new one
// is created. Showing, repainting and processing events paint it before the timer starts, and
// start() restarts a timer that is already running.
void TFormTerminalConfig::startUpload(int steps)
{
    TFormSendDataToLCD *progress = TFormSendDataToLCD::Instance();
    if (!progress)
        progress = new TFormSendDataToLCD(steps);
    progress->show();
    progress->repaint();
    QCoreApplication::processEvents();
    m_timerSendStart->start();
}

// Up to half a second has passed, so the panel is checked again. It must still be open on this
// terminal's port (by PortKey) and must have answered. Otherwise the progress window closes and an
// error is shown.
void TFormTerminalConfig::TimerSendStartTimer()
{
    m_timerSendStart->stop();
    QCoreApplication::processEvents();
    TManagerPessLCD *lcd = TManagerPessLCD::GetInstance();
    TPessLCD &panel = lcd->Panel();
    // Only the terminal's own port is written to.
    const QString port = m_terminal->PortComTerminal();
    const bool ours = panel.IsOpen() && TManagerPessLCD::PortKey(panel.PortName) == TManagerPessLCD::PortKey(port);
    if (!ours || !panel.Answered) {
        closeProgress();
        ShowError(strtxtFormAutomat_020);
        return;
    }
    if (m_sendPage == ListsPage) {
        lcd->BuildProductUpload(m_terminal->SendGroups());
    } else {
        QStringList lines;
        for (QLineEdit *line : teStartScreen)
            lines << line->text();
        lcd->BuildStartScreenUpload(lines, m_terminal->Backlight());
    }
    // Set last, after the upload is built, so only this upload's completion closes the progress
    // window.
    panel.OnUploadDone = [] { closeProgress(); };
}
