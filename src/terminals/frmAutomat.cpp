/*
 * Unattended weighing window for one scale. It owns the scale, its transmission link, the terminal
 * settings and a cycle that runs the weighing steps, and wires the cycle's callbacks to the log
 * list, the reading display, the camera window and the panel. On first show it opens the scale
 * link, then claims the process's one operator panel unless another window drives it or the panel
 * is open on another port. Card, mode, product-number and weigh events from the panel are answered
 * by looking up card holders, items and lists and by arming the cycle. The file-wide pointer
 * records the driving window and is cleared on release.
 */
#include "terminals/frmAutomat.h"

#include "core/cItemUser.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerCamera.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "scales/cManagerScaleTransmission.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cItemLCD.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/vqkPessLCD.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/frmVideoGrab.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Each log line stores its kind under this role in column 0, and LogKind reads it back.
constexpr int kKindRole = Qt::UserRole + 1;

const char *const kMeasureNormal = "QLabel { background: #0000FF; color: #FFFFFF; }";
const char *const kMeasureError = "QLabel { background: #FF0000; color: #000000; }";
const char *const kGrossNetNormal = "QLabel { color: palette(window-text); }";
const char *const kGrossNetError = "QLabel { color: #FF0000; }";

// The unattended window whose handlers answer the panel's events; there is one panel link.
QPointer<TFormAutomat> g_panelDriver;
} // namespace

TFormAutomat::TFormAutomat(QWidget *owner, const QString &caption, int scaleId)
    : TFormAncestorForScale(owner),
      m_scale(std::make_unique<TCustomScale>()),
      m_cycle(std::make_unique<TAutomatCycle>(*m_scale)),
      ScaleId(scaleId),
      WeighArmed(m_cycle->WeighArmed()),
      m_terminal(std::make_unique<TCustomTerminal>())
{
    setObjectName(QStringLiteral("TFormAutomat"));
    setWindowTitle(Lang::text("Automat ważenia", "Unattended weighing", "Automatische Wägung", "Pesaje automático"));
    AskSaveOnClose = false;
    buildLayout();
    PageCtrl->setTabText(0, caption);

    // The scale is loaded by id before the transmission manager is built on it, and the cycle's
    // link comes from that manager.
    m_scale->SetID(scaleId);
    TResultRec loaded;
    TManagerCustomScale::GetInstance()->LoadScale(*m_scale, loaded);
    m_transmission = std::make_unique<TManagerScaleTransmission>(m_scale.get());
    m_cycle->SetLink(m_transmission->Transmission.get());
    // The cycle asks the terminal manager for the next step: 0 nothing, 1 a new weighing, 2 the
    // open weighing's weighing step.
    m_cycle->CheckAction = [](TWeighting &weighing, const TCardUser &user) {
        return TManagerCustomTerminal::GetInstance()->CheckAction(weighing, user);
    };
    m_cycle->OnLog = [this](const QString &text, bool error) { AddLog(text, error ? LogError : LogSuccess); };
    m_cycle->OnDisplay = [this](const TScaleDisplay &display) { showReading(display); };
    // The cycle gives up once the panel has left stWaitStable; without a panel it never gives up.
    m_cycle->GaveUp = [this] { return m_panel && m_panel->State() != TPessLCD::stWaitStable; };
    // The window takes the focus before a save.
    m_cycle->OnSaving = [this] { setFocus(); };
    m_cycle->TakeSnapshots = [this](int photoType) {
        if (CameraWindow)
            CameraWindow->TakeSnapshots(photoType);
    };
    // Results go to the panel only while this window holds it.
    m_cycle->OnResult = [this](const TAutomatResult &result) {
        if (!m_panel)
            return;
        TWeighingLCD shown;
        shown.IdWeighing = result.IdWeighing;
        shown.ValueNet = result.ValueNet;
        shown.ValueGross = result.ValueGross;
        shown.ValueTare = result.ValueTare;
        m_panel->ShowWeighingResult(shown);
    };
    // The terminal is known here only by its scale, so LoadTerminal finds it through the
    // configuration that names this scale. Its weighing type then becomes the weighing type of the
    // scale's weighing.
    m_terminal->SetIdScale(scaleId);
    TManagerCustomTerminal::GetInstance()->LoadTerminal(*m_terminal, loaded);
    m_scale->WeightingItem()->SetIdWeightingType(m_terminal->IdWeighingType());
    ResetWeighing();

    // A camera window opens only when camera handling is on, pictures or auto-open are requested,
    // and the camera manager reports an enabled camera for this scale.
    if (m_scale->CameraHandlingEnabled() && (m_scale->CameraSavePictures() || m_scale->CameraAutoOpenWindow())
        && TManagerCamera::GetInstance()->ScaleHasEnabledCamera(*m_scale)) {
        CameraWindow = new TFormVideoGrab(this, m_scale.get());
        CameraWindow->show();
    }
}

TFormAutomat::~TFormAutomat()
{
    // The status timer stops and the panel's handlers are dropped first, so nothing calls back
    // into the window while its parts are freed.
    TimerPessStatus->stop();
    releasePanel();
    // The preview reads the scale: it goes before the scale.
    delete CameraWindow;
    // The transmission goes before the cycle and the scale, because the cycle holds its link and
    // the transmission manager was built on the scale.
    m_transmission.reset();
    m_cycle.reset();
    m_scale.reset();
    m_terminal.reset();
}

TFormAutomat *TFormAutomat::PanelDriver()
{
    return g_panelDriver;
}

void TFormAutomat::releasePanel()
{
    // The claim is dropped only when this window holds it.
    if (g_panelDriver == this)
        g_panelDriver = nullptr;
    TManagerPessLCD *manager = TManagerPessLCD::ExistingInstance();
    // Without its manager the panel link is gone already.
    if (!m_panel || !manager) {
        m_panel = nullptr;
        return;
    }
    // The handlers are cleared before Close, so nothing that arrives while closing reaches this
    // window.
    m_panel->OnCardRead = nullptr;
    m_panel->OnProductNumber = nullptr;
    m_panel->OnWeigh = nullptr;
    m_panel->OnModeQuery = nullptr;
    m_panel->Close();
    m_panel = nullptr;
}

void TFormAutomat::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QHBoxLayout;
    AkcClose = new QAction(Lang::text("Zamknij", "Close", "Schließen", "Cerrar"), this);
    AkcClose->setObjectName(QStringLiteral("AkcClose"));
    AkcClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(AkcClose, &QAction::triggered, this, &TFormAutomat::AkcCloseExecute);
    BtnClose = new QToolButton(this);
    BtnClose->setDefaultAction(AkcClose);
    BtnClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(BtnClose);
    bar->addStretch(1);
    root->addLayout(bar);

    PageCtrl = new QTabWidget(this);
    PageCtrl->setObjectName(QStringLiteral("PageCtrl"));
    TabScale1 = new QWidget;
    TabScale1->setObjectName(QStringLiteral("TabScale1"));
    PageCtrl->addTab(TabScale1, QString());
    root->addWidget(PageCtrl, 1);

    auto *page = new QVBoxLayout(TabScale1);
    auto *info = new QHBoxLayout;
    lblGrossNet = new QLabel(TabScale1);
    lblGrossNet->setObjectName(QStringLiteral("lblGrossNet"));
    LblStable = new QLabel(Lang::text("Pomiar stabilny", "Stable measurement", "Stabile Messung", "Medición estable"),
                           TabScale1);
    LblStable->setObjectName(QStringLiteral("LblStable"));
    LblStable->hide();
    LblTerminal = new QLabel(TabScale1);
    LblTerminal->setObjectName(QStringLiteral("LblTerminal"));
    LblTerminal->hide();
    for (QLabel *l : {lblGrossNet, LblStable, LblTerminal}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(14);
        l->setFont(f);
    }
    info->addWidget(lblGrossNet);
    info->addStretch(1);
    info->addWidget(LblStable);
    info->addWidget(LblTerminal);
    page->addLayout(info);

    LblMeasure = new QLabel(QStringLiteral("---"), TabScale1);
    LblMeasure->setObjectName(QStringLiteral("LblMeasure"));
    LblMeasure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = LblMeasure->font();
    big.setPointSize(48);
    big.setBold(true);
    big.setFamily(QStringLiteral("DejaVu Sans Mono"));
    LblMeasure->setFont(big);
    LblMeasure->setAutoFillBackground(true);
    LblMeasure->setStyleSheet(QString::fromLatin1(kMeasureNormal));
    page->addWidget(LblMeasure);

    ListView = new QTreeWidget(TabScale1);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(3);
    ListView->setHeaderLabels({QString(), Lang::text("Informacja", "Information", "Information", "Información"),
                               Lang::text("Data", "Date", "Datum", "Fecha")});
    ListView->setRootIsDecorated(false);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ListView->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListView->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    page->addWidget(ListView, 1);

    TimerPessStatus = new QTimer(this);
    TimerPessStatus->setObjectName(QStringLiteral("TimerPessStatus"));
    TimerPessStatus->setInterval(500);
    // The timer is single-shot, so each start gives one status report 500 ms later.
    TimerPessStatus->setSingleShot(true);
    connect(TimerPessStatus, &QTimer::timeout, this, &TFormAutomat::TimerPessStatusTimer);
    resize(640, 520);
}

void TFormAutomat::showEvent(QShowEvent *event)
{
    TFormAncestorForScale::showEvent(event);
    // Only the first show opens the links.
    if (m_shown)
        return;
    m_shown = true;
    ListView->setFocus();
    StartLinks();
}

void TFormAutomat::AkcCloseExecute()
{
    CloseWindow();
}

void TFormAutomat::AddLog(const QString &text, int kind)
{
    // Past MaxLogLines rows the list is emptied and restarted with a row of 26 dots that marks the
    // cut.
    if (ListView->topLevelItemCount() > MaxLogLines) {
        ListView->clear();
        auto *dots = new QTreeWidgetItem({QString(), QString(26, QLatin1Char('.')), QString()});
        dots->setData(0, kKindRole, int(LogNone));
        ListView->addTopLevelItem(dots);
    }
    auto *line = new QTreeWidgetItem({QString(), text, QLocale().toString(Clock::now(), QLocale::ShortFormat)});
    line->setData(0, kKindRole, kind);
    if (kind == LogError)
        line->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxCritical));
    else if (kind == LogSuccess)
        line->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
    // New lines go on top, so row 0 is always the newest.
    ListView->insertTopLevelItem(0, line);
}

QStringList TFormAutomat::LogLines() const
{
    QStringList lines;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        lines << ListView->topLevelItem(i)->text(1);
    return lines;
}

int TFormAutomat::LogKind(int row) const
{
    const QTreeWidgetItem *item = ListView->topLevelItem(row);
    // A row outside the list reads as LogNone.
    return item ? item->data(0, kKindRole).toInt() : LogNone;
}

void TFormAutomat::StartLinks()
{
    // The test scale never opens a link.
    if (ScaleId == TScale::TestScaleId) {
        AddLog(strtxtFormAutomat_002, LogError);
        return;
    }
    TTransmission *link = m_transmission->Transmission.get();
    if (!link)
        return;
    // A link in print mode is refused before anything is opened.
    if (link->PrintMode) {
        AddLog(strtxtFormAutomat_001, LogError);
        return;
    }

    // The panel link is one per process: while another unattended window answers it, this
    // one gives way before it touches the indicator or the panel.
    if (g_panelDriver && g_panelDriver != this) {
        AddLog(Lang::text("Łącze terminala jest używane przez inne okno automatu ważenia.",
                          "The terminal link is used by another unattended weighing window.",
                          "Die Terminalverbindung wird von einem anderen Wiegeautomaten verwendet.",
                          "El enlace del terminal lo usa otra ventana de pesaje automático."),
               LogError);
        return;
    }

    // The data handler is set before Open, so readings that arrive right after opening reach the
    // cycle.
    link->OnData = [this] { OnScaleData(); };
    // A connection id of 1 is worded with the COM port; any other id is worded with the TCP
    // address and port.
    const bool serial = m_scale->IdMeasurerConnection() == 1;
    if (link->Open()) {
        if (serial)
            AddLog(TAutomatCycle::Fill(strtxtFormAutomat_005, {m_scale->PortCom()}), LogSuccess);
        else
            AddLog(
                TAutomatCycle::Fill(strtxtFormAutomat_024, {m_scale->TcpIp(), QString::number(m_scale->TcpIpPort())}),
                LogSuccess);
    } else if (serial) {
        // A failed scale link is logged, but the panel is still set up.
        AddLog(TAutomatCycle::Fill(strtxtCOM_Open_Error, {m_scale->PortCom()}), LogError);
    } else {
        AddLog(TAutomatCycle::Fill(strtxtTCPIP_Open_Error, {m_scale->TcpIp(), QString::number(m_scale->TcpIpPort())}),
               LogError);
    }

    const QString port = m_terminal->PortComTerminal();
    TPessLCD &panel = TManagerPessLCD::GetInstance()->Panel();
    // Open on another terminal's port (an upload): its cards and numbers are not this
    // terminal's to answer.
    const bool elsewhere =
        panel.IsOpen() && TManagerPessLCD::PortKey(panel.PortName) != TManagerPessLCD::PortKey(port);
    bool panelOpen = false;
    // Only when the panel is free or already on this port are its port and reconnect flag set. A
    // failed Connect still lets this window claim the panel and install its handlers below.
    if (!elsewhere) {
        panel.PortName = port;
        panel.ReconnectAllowed = true;
        panelOpen = panel.Connect();
    }
    if (panelOpen) {
        AddLog(TAutomatCycle::Fill(strtxtFormAutomat_006, {port}), LogSuccess);
        TimerPessStatus->start();
    } else {
        AddLog(TAutomatCycle::Fill(strtxtCOM_Open_Error, {port}), LogError);
    }
    if (elsewhere)
        return;
    m_panel = &panel;
    g_panelDriver = this;
    m_panel->OnCardRead = [this](const QString &cardNbr, TCardUser &user) { return OnPanelCard(cardNbr, user); };
    m_panel->OnModeQuery = [this](int reserved, TCardUser &user) { return OnPanelMode(reserved, user); };
    m_panel->OnProductNumber = [this](int number, TItemLCD &item) { return OnPanelProduct(number, item); };
    m_panel->OnWeigh = [this] { return OnPanelWeigh(); };
}

void TFormAutomat::TimerPessStatusTimer()
{
    TimerPessStatus->stop();
    // Pending events are processed first, so link and panel answers already received can update
    // Online and Answered before they are reported.
    QCoreApplication::processEvents();
    TTransmission *link = m_transmission ? m_transmission->Transmission.get() : nullptr;
    if (link && link->Online)
        AddLog(strtxtFormAutomat_021, LogSuccess);
    else
        AddLog(strtxtFormAutomat_022, LogError);
    if (m_panel && m_panel->Answered)
        AddLog(strtxtFormAutomat_019, LogSuccess);
    else
        AddLog(strtxtFormAutomat_020, LogError);
}

int TFormAutomat::OnPanelCard(const QString &cardNbr, TCardUser &user)
{
    // The user is cleared and NewCard runs before any check, whatever the card turns out to be.
    user.Clear();
    m_cycle->NewCard();
    TTransmission *link = m_transmission->Transmission.get();
    // Answers: 1 an enabled holder, 0 no link or an unknown card, -1 a disabled holder, -2 the
    // scale offline.
    if (!link)
        return 0;
    if (!link->Online) {
        AddLog(strtxtFormAutomat_018, LogError);
        return -2;
    }
    TManagerCustomTerminal *terminals = TManagerCustomTerminal::GetInstance();
    // Besides being found, the holder needs a positive Id.
    if (terminals->FindCardUser(m_terminal->Id(), cardNbr, user) && user.Id() > 0) {
        if (user.IsEnabled()) {
            m_cycle->CardUser().CopyFrom(user);
            // The lists tell which attribute a product number fills; they may have been
            // changed since the last driver.
            terminals->LoadGroups(*m_terminal);
            AddLog(TAutomatCycle::Fill(strtxtFormAutomat_007, {user.Name()}), LogSuccess);
            return 1;
        }
        AddLog(TAutomatCycle::Fill(strtxtFormAutomat_008, {user.Name()}), LogError);
        return -1;
    }
    AddLog(TAutomatCycle::Fill(strtxtFormAutomat_009, {cardNbr}), LogError);
    return 0;
}

int TFormAutomat::OnPanelMode(int /*reserved*/, TCardUser & /*user*/)
{
    return m_cycle->StartVisit();
}

TWeightingAttribTypeValue *TFormAutomat::valueForProduct(int number, const TItemLCD &item)
{
    TObjectList<TWeightingAttribTypeValue> &values = m_scale->ListAttributeValues();
    // The list the number belongs to names its attribute.
    for (const TTerminalGroup *group : m_terminal->Groups()) {
        if (!group->TermIsActive())
            continue;
        for (const TTerminalGroupItem *entry : group->Items()) {
            // Both the number and the item found for it must match. This keeps the same number in
            // another list from choosing that list's attribute.
            if (!entry->TermIsActive() || entry->Number() != number || entry->IdItem() != item.Id())
                continue;
            for (TWeightingAttribTypeValue *value : values)
                if (value->IdAttributeType() == group->IdAttributeType() && value->IdDictDataType() == item.DataType)
                    return value;
        }
    }
    // Otherwise the first attribute of that data type that this cycle has not filled yet.
    for (TWeightingAttribTypeValue *value : values)
        if (value->IdDictDataType() == item.DataType && !m_cycle->IsFilled(value))
            return value;
    return nullptr;
}

int TFormAutomat::OnPanelProduct(int number, TItemLCD &item)
{
    // The item is cleared first because the lookup leaves it unchanged when nothing matches, so an
    // Id of 0 or less then means no item.
    item.Clear();
    TManagerCustomTerminal::GetInstance()->FindItemByNumber(m_terminal->Id(), number, item);
    if (item.Id() <= 0) {
        AddLog(TAutomatCycle::Fill(strtxtFormAutomat_012, {QString::number(number)}), LogError);
        return 0;
    }
    if (!item.IsActive) {
        AddLog(TAutomatCycle::Fill(strtxtFormAutomat_011, {item.Name()}), LogError);
        return -1;
    }
    // Only data types 16 and 21 fill an attribute; every other type is logged as an unknown number
    // and answers 0.
    if (item.DataType == 16 || item.DataType == 21) {
        if (TWeightingAttribTypeValue *value = valueForProduct(number, item)) {
            value->SetAttrValue(item.Id());
            // Marking the value filled keeps the fallback search in valueForProduct from choosing
            // it again in this cycle.
            m_cycle->MarkFilled(value);
            AddLog(TAutomatCycle::Fill(strtxtFormAutomat_010, {item.Name()}), LogSuccess);
            return 1;
        }
    }
    AddLog(TAutomatCycle::Fill(strtxtFormAutomat_012, {QString::number(number)}), LogError);
    return 0;
}

int TFormAutomat::OnPanelWeigh()
{
    // The panel's mode says which step this is.
    return m_cycle->Arm(m_panel ? m_panel->Mode() : 0);
}

void TFormAutomat::showErrorColours(const QString &text)
{
    LblStable->hide();
    lblGrossNet->setText(text);
    LblMeasure->setStyleSheet(QString::fromLatin1(kMeasureError));
    lblGrossNet->setStyleSheet(QString::fromLatin1(kGrossNetError));
}

void TFormAutomat::OnScaleData()
{
    m_cycle->OnScaleData();
}

void TFormAutomat::showReading(const TScaleDisplay &display)
{
    // The gross/net label is hidden only without a connection; an overload shows its error text
    // there.
    lblGrossNet->setVisible(display.state != TScaleDisplay::NoConnection);
    if (display.state == TScaleDisplay::NoConnection) {
        showErrorColours(strtxtFormAutomat_003);
        return;
    }
    if (display.state == TScaleDisplay::Overload) {
        showErrorColours(strtxtFormAutomat_004);
        return;
    }
    LblMeasure->setStyleSheet(QString::fromLatin1(kMeasureNormal));
    lblGrossNet->setStyleSheet(QString::fromLatin1(kGrossNetNormal));
    lblGrossNet->setText(strtxtFormScale004);
    // The gross value is shown to the scale's accuracy.
    LblMeasure->setText(THelpFunctions::FloatToText(display.gross, m_scale->Accuracy()));
    LblStable->setVisible(display.stable);
}

void TFormAutomat::SaveWeighing()
{
    m_cycle->SaveWeighing();
}

void TFormAutomat::ResetWeighing()
{
    m_cycle->Reset();
}
