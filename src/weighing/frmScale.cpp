/*
 * Builds and runs the window of one scale station: a weighing tab and a counting tab, each with an
 * info strip and a large digital display, above a scrolling panel holding the weight header and
 * one attribute editor for each value of the chosen weighing type. The constructor loads the
 * scale, creates its transmission link and a TScaleWeighingLogic, and wires the logic's callbacks
 * back into the window, so that frames, status messages, saved weighings and editor resets all
 * flow from the logic to the widgets. FormShow runs once, on the first show: it places the frame,
 * builds the header, opens the link and picks the default weighing type. Choosing another type
 * deletes the editors and builds new ones; closing the window stores the frame's position and
 * size.
 */
#include "weighing/frmScale.h"

#include "core/cManagerDictionaries.h"
#include "core/cManagerSettings.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerCustomElement.h"
#include "masterdata/frmAttributeCheckBox.h"
#include "masterdata/frmAttributeComboBox.h"
#include "masterdata/frmAttributeDateEdit.h"
#include "masterdata/frmAttributeRichEdit.h"
#include "masterdata/frmAttributeSeriesID.h"
#include "masterdata/frmAttributeSpinEdit.h"
#include "masterdata/frmAttributeTextEdit.h"
#include "masterdata/frmAttributeTimeEdit.h"
#include "scales/cManagerMeasurers.h"
#include "scales/cManagerScaleTransmission.h"
#include "scales/cManagerScales.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/cManagerReceipt.h"
#include "weighing/cManagerWeightingSeries.h"
#include "weighing/frmAttributeWeight.h"
#include "weighing/frmVideoGrab.h"
#include "weighing/uPanelWheel.h"
#include "masterdata/cManagerCamera.h"
#include "platform/language.h"
#include "platform/ribbon/mdiwindows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The window's captions that show before the first frame, in the station's language.
QString noConnectionText()
{
    return Lang::text("BRAK POŁĄCZENIA Z MIERNIKIEM WAGI", "NO CONNETION WITH WEIGHT METER",
                      "KEINE VERBINDUNG ZUM WÄGEINDIKATOR", "SIN CONEXIÓN CON EL INDICADOR DE PESO");
}

QString stableText()
{
    return Lang::text("POMIAR STABILNY", "MEASUREMENT STABLE", "MESSUNG STABIL", "MEDICIÓN ESTABLE");
}

// The colours of the digits and panels: a scale terminal read from across the room.
// The display's background, also painted by the value labels themselves (see TValueHolder).
const QColor kDisplayBackground(0x0B, 0x1A, 0x0B);
// The selector matches the object name pnlDisplay, which is why the counting tab's display panel
// takes that name too. Labels inside the panel stay transparent over it.
const char *const kDisplayStyle = "QFrame#pnlDisplay { background: #0B1A0B; border: 2px solid #2E4A2E; }"
                                  "QLabel { color: #7CFF5A; background: transparent; }";
// showInfo switches the info strips between these two sheets: green text normally, and yellow on
// red for an alarm.
const char *const kInfoNormal = "QFrame { background: palette(button); } QLabel { color: #007A00; }";
const char *const kInfoAlarm = "QFrame { background: #D00000; } QLabel { color: #FFFF00; }";
// Used as the digit point size whenever the scale gives no positive font height; the units then
// get a third of it, that is 24.
constexpr int kDefaultValueHeight = 72;

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A value label that paints its own background, so that a new value repaints the label alone and not
// the styled display panel, the tab page and the window under it.
class TOpaqueValueLabel : public QLabel
{
public:
    // WA_OpaquePaintEvent tells Qt that the label paints every pixel itself, so nothing behind it
    // is drawn first.
    TOpaqueValueLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    bool event(QEvent *event) override
    {
        // The base handler runs first, because the polish it carries out is what clears the
        // attribute; setting it afterwards is what keeps the label opaque.
        const bool done = QLabel::event(event);
        // The display's style sheet gives labels a transparent background, and a sheet's style marks such
        // a label see-through whenever it polishes it: the label is opaque all the same.
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent);
        return done;
    }

    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter lives in its own block, so it is ended before QLabel::paintEvent opens
            // its own painter on the same widget.
            QPainter painter(this);
            painter.fillRect(event->rect(), kDisplayBackground);
        }
        QLabel::paintEvent(event);
    }
};

TOpaqueValueLabel *valueLabel(const QString &name, QWidget *parent)
{
    // Starts with the same "---" that a frame without a valid reading puts back.
    auto *l = new TOpaqueValueLabel(QStringLiteral("---"), parent);
    l->setObjectName(name);
    // A value is never rich text: no guess at every new value.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Holds a value label outside any layout. A label inside a layout has the whole window laid out again on
// every new text, which at frames back to back costs more than the frame itself; here the window is laid
// out again only when the label wants another size (a longer or shorter value, another font).
class TValueHolder : public QWidget
{
public:
    // The label is reparented into the holder and its events are filtered here. The holder copies
    // the label's size policy, so the layout treats it exactly as it would treat the label.
    TValueHolder(QLabel *label, QWidget *parent) : QWidget(parent), m_label(label)
    {
        setObjectName(label->objectName() + QStringLiteral("Holder"));
        label->setParent(this);
        label->installEventFilter(this);
        setSizePolicy(label->sizePolicy());
    }

    QSize sizeHint() const override
    {
        // Records the hint handed to the layout and the text length it was measured for; both are
        // compared when the label later asks for a new layout.
        m_given = m_label->sizeHint();
        m_measuredLength = m_label->text().size();
        return m_given;
    }

    QSize minimumSizeHint() const override
    {
        m_givenMinimum = m_label->minimumSizeHint();
        m_measuredLength = m_label->text().size();
        return m_givenMinimum;
    }

protected:
    bool event(QEvent *event) override
    {
        // For example, a reading that goes from 12.50 to 12.55 keeps its five characters and is
        // measured later, while one that goes from 99.95 to 100.00 grows to six and is measured at
        // once.
        if (event->type() == QEvent::LayoutRequest) {
            // The label's new text asks its parent to lay out again; only a new size is passed on.
            if (m_label->text().size() != m_measuredLength)
                followLabel();
            else
                followLabelLater();
        } else if (event->type() == laterEvent()) {
            // The flag is cleared before measuring, so a layout request arriving after this one
            // can post a new deferred event.
            m_laterPosted = false;
            followLabel();
            return true;
        }
        // A LayoutRequest is still passed to QWidget after being handled; the custom event is
        // consumed above.
        return QWidget::event(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
            // A font, style or polish change can alter the size whatever the text, so these events
            // are never deferred.
            followLabel();
            // The label takes the change after this filter: the layout request it then sends is
            // measured at once.
            m_measuredLength = -1;
            break;
        default:
            break;
        }
        // The filter never swallows an event: the label still receives the change it is being told
        // about.
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        // The holder has no layout of its own, so the label is stretched over the whole holder by
        // hand on every resize.
        m_label->setGeometry(rect());
        QWidget::resizeEvent(event);
    }

private:
    static QEvent::Type laterEvent()
    {
        // The event type is registered only once; the static local holds it for every holder.
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    void followLabel()
    {
        m_measuredLength = m_label->text().size();
        // The window is laid out again only when a hint differs from the one last given to the
        // layout, not on every new text.
        if (m_label->sizeHint() != m_given || m_label->minimumSizeHint() != m_givenMinimum)
            updateGeometry();
    }

    // Measuring a text lays it out three times over in QLabel, which would hold back the paint of every
    // new value. Digits are all as wide as each other in the display's fonts, so a text as long as the
    // last one measured nearly always takes the same room: it is measured after the repaint it asked for
    // (posted behind it, at low priority). A text of another length is measured at once, so that a longer
    // value has its room before it shows.
    void followLabelLater()
    {
        // Any number of same-length texts between two event-loop passes cost only one queued
        // measurement.
        if (m_laterPosted)
            return;
        m_laterPosted = true;
        QCoreApplication::postEvent(this, new QEvent(laterEvent()), Qt::LowEventPriority);
    }

    QLabel *m_label;
    // The last hints returned to the layout; they are mutable because the const hint methods
    // record them.
    mutable QSize m_given;
    mutable QSize m_givenMinimum;
    // The length of the text last measured.
    mutable qsizetype m_measuredLength = -1;
    // True while a deferred measurement is waiting in the queue.
    bool m_laterPosted = false;
};

QFrame *panel(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    // The panel fills its own background, so the frame is not see-through.
    f->setAutoFillBackground(true);
    return f;
}
} // namespace

TFormScale::TFormScale(QWidget *owner, const QString &caption, int scaleId)
    : TFormAncestorForScale(owner), ScaleId(scaleId), m_scale(std::make_unique<TCustomScale>())
{
    setObjectName(QStringLiteral("TFormScale"));
    setWindowTitle(caption);
    AskSaveOnClose = false;
    buildLayout();
    // The small second value appears only when a frame carries a tare (see showValues).
    lblDisplayValueNG->hide();

    // The test scale keeps the slider panel and shows the net caption. Any other scale hides the
    // slider and gets ResetTimer, which repeats every 3.5 s; PrintModeDisplayReset stops it, so
    // each start resets the display only once.
    const bool testScale = scaleId == TScale::TestScaleId;
    if (!testScale) {
        pnlWeightingTest->setEnabled(false);
        pnlWeightingTest->hide();
        ResetTimer = new QTimer(this);
        ResetTimer->setInterval(3500);
        ResetTimer->setSingleShot(false);
        connect(ResetTimer, &QTimer::timeout, this, &TFormScale::PrintModeDisplayReset);
    } else {
        pnlWeightingTest->show();
        lblGrossNet->setText(strtxtFormScale003);
        lblGrossNet2->setText(strtxtFormScale003);
        lblScaleInfo->setText(strtxtFormScale007);
        lblScaleInfo2->setText(strtxtFormScale007);
    }

    // The ID is set before the scale is loaded into that same object.
    m_scale->SetID(scaleId);
    TResultRec loaded;
    TManagerCustomScale::GetInstance()->LoadScale(*m_scale, loaded);

    const bool normal = m_scale->NormalWeighing();
    const bool counting = m_scale->CountingWeighing();
    // Tab 0 is weighing and tab 1 is counting, and the tab bar shows only when both are enabled.
    // For example, a counting-only scale opens on tab 1, and a scale with neither mode falls back
    // to tab 0.
    pcMain->setTabVisible(0, normal);
    pcMain->setTabVisible(1, counting);
    pcMain->tabBar()->setVisible(normal && counting);
    pcMain->setCurrentIndex(normal ? 0 : counting ? 1 : 0);

    // The transmission is built from the scale, and the logic receives the link that the
    // transmission owns, so it must be created after it.
    m_transmission = std::make_unique<TManagerScaleTransmission>(m_scale.get());
    m_logic = std::make_unique<TScaleWeighingLogic>(*m_scale, m_transmission->Transmission.get());
    // Until the header exists, the typed tare reads as 0.
    m_logic->TypedTare = [this] { return m_header ? m_header->TypedTare() : 0.0; };
    m_logic->SeriesText = [this] { return GetSeriesText(); };
    m_logic->TakeSnapshots = [this] {
        // A camera whose frame cannot be saved gives no photo; the weighing goes on without it.
        if (CameraWindow)
            CameraWindow->TakeSnapshots(0);
        else if (TakeSnapshots)
            TakeSnapshots(*m_scale);
    };
    m_logic->OnStatus = [this](int kind, const QString &title, const QString &detail) { ShowStatus(kind, title, detail); };
    m_logic->OnDisplay = [this](const TScaleDisplay &display) { showValues(display); };
    // After a save in print mode, the reset timer is started if it is not already running, so the
    // display returns to the print-mode text 3.5 s later.
    m_logic->OnSaved = [this](const TResultRec &result) {
        ShowSaved(strtxtFormScale001);
        // A photo that could not be stored is reported; the weighing stays saved.
        if (!result.Info.isEmpty())
            ShowWarning(result.Info);
        TTransmission *link = m_logic->Link();
        if (link && link->PrintMode && ResetTimer && !ResetTimer->isActive())
            ResetTimer->start();
    };
    m_logic->OnResetEditors = [this](bool afterWeighing) {
        // Values are cleared only after a real weighing, and only when the scale asks for it;
        // otherwise the editors are reset without clearing.
        const bool clear = afterWeighing && m_scale->ClearValuesAfterWeight();
        if (m_header)
            m_header->ResetForNewRecord(clear);
        if (m_series)
            m_series->ResetForNewRecord(clear);
        for (const QPointer<TFormAncestorForAttribute> &editor : m_editors)
            if (editor)
                editor->ResetForNewRecord(clear);
        if (afterWeighing)
            focusAfterWeighing();
    };

    // The digits: large, with room around them.
    QFont valueFont = lblDisplayValue->font();
    // For example, with FontValueHeight 0 the digits are 72 pt; with 96 they are 96 pt.
    valueFont.setPointSize(m_scale->FontValueHeight() > 0 ? m_scale->FontValueHeight() : kDefaultValueHeight);
    valueFont.setBold(true);
    // A monospace style hint backs up the family in case DejaVu Sans Mono is not installed.
    // TValueHolder relies on the digits being of equal width.
    valueFont.setStyleHint(QFont::Monospace);
    valueFont.setFamily(QStringLiteral("DejaVu Sans Mono"));
    lblDisplayValue->setFont(valueFont);
    // The display panel is made tall enough for one line of digits plus 20 pixels.
    pnlDisplay->setMinimumHeight(QFontMetrics(valueFont).height() + 20);
    QFont unitFont = lblUnits->font();
    unitFont.setPointSize(m_scale->FontUnitHeight() > 0 ? m_scale->FontUnitHeight() : kDefaultValueHeight / 3);
    unitFont.setBold(true);
    lblUnits->setFont(unitFont);
    lblUnits->setVisible(m_scale->ShowUnit());
    lblUnits->setText(TManagerDictionaries::GetInstance()->GetUnitName(m_scale->IdUnit()));

    // Weighing stays disabled until a weighing type is chosen; WeighingTypeChanged and
    // RefreshAttributes enable it again.
    actDoWeighting->setEnabled(false);
    ResetAfterWeighing(false);

    // Tare and zero never show on the test scale. Each button shows only when its action is
    // enabled, which needs both the scale setting and the measurer's ability to tare or zero.
    const bool tareOrZero = (m_scale->IsTareEnabled() || m_scale->IsZeroEnabled()) && !testScale;
    pnlTareZero->setVisible(tareOrZero);
    TManagerMeasurers *measurers = TManagerMeasurers::GetInstance();
    actDoTare->setEnabled(m_scale->IsTareEnabled() && !testScale && measurers->CanTare(m_scale->IdMeasurer()));
    actDoZero->setEnabled(m_scale->IsZeroEnabled() && !testScale && measurers->CanZero(m_scale->IdMeasurer()));
    btnTare->setVisible(actDoTare->isEnabled());
    btnZero->setVisible(actDoZero->isEnabled());

    // The value is set before the connection is made, so the initial value is not written straight
    // back to the item.
    seCalibItemAmount->setValue(m_scale->WeightingItem()->CountingCalibAmount());
    connect(seCalibItemAmount, &QSpinBox::valueChanged, this,
            [this](int value) { m_scale->WeightingItem()->SetCountingCalibAmount(value); });

    // A preview is created only when camera handling is on, the scale either saves pictures or
    // opens the window automatically, and the camera manager reports an enabled camera for this
    // scale.
    if (m_scale->CameraHandlingEnabled() && (m_scale->CameraSavePictures() || m_scale->CameraAutoOpenWindow())
        && TManagerCamera::GetInstance()->ScaleHasEnabledCamera(*m_scale)) {
        // Shown beside this window once it is placed (FormShow).
        CameraWindow = new TFormVideoGrab(this, m_scale.get());
    }
}

TFormScale::~TFormScale()
{
    // The preview reads the scale: it goes before the scale.
    delete CameraWindow;
    // The editors are bound to the scale's values: they go first, then the link.
    RemoveEditors();
    // The pointer is set to null because the logic's callbacks check m_header, and the logic is
    // still alive at this point.
    delete m_header;
    m_header = nullptr;
    // The timer is stopped so that no reset can fire while the link and the logic are being
    // destroyed.
    if (ResetTimer)
        ResetTimer->stop();
    m_transmission.reset();
    m_logic.reset();
}

void TFormScale::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    root->addWidget(pcMain, 1);

    // The tab pages are created without a parent; addTab reparents them into the tab widget.
    tsWeightingMode = new QWidget;
    tsWeightingMode->setObjectName(QStringLiteral("tsWeightingMode"));
    pcMain->addTab(tsWeightingMode, Lang::text("TRYB WAŻENIA", "WEIGHING MODE", "WÄGEMODUS", "MODO DE PESAJE"));
    auto *weighing = new QVBoxLayout(tsWeightingMode);
    weighing->setContentsMargins(4, 4, 4, 4);

    pnlScaleInfo = panel(QStringLiteral("pnlScaleInfo"), tsWeightingMode);
    auto *info = new QHBoxLayout(pnlScaleInfo);
    lblScaleInfo = label(QStringLiteral("lblScaleInfo"), noConnectionText(), pnlScaleInfo);
    lblStable = label(QStringLiteral("lblStable"), stableText(), pnlScaleInfo);
    lblGrossNet = label(QStringLiteral("lblGrossNet"), QString(strtxtFormScale004), pnlScaleInfo);
    // The three info labels share a bold 14 pt font; the connection text takes the spare width
    // through its stretch of 1.
    for (QLabel *l : {lblScaleInfo, lblStable, lblGrossNet}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(14);
        l->setFont(f);
    }
    info->addWidget(lblScaleInfo, 1);
    info->addWidget(lblStable);
    info->addWidget(lblGrossNet);
    pnlScaleInfo->setStyleSheet(QString::fromLatin1(kInfoNormal));
    weighing->addWidget(pnlScaleInfo);

    pnlDisplay = panel(QStringLiteral("pnlDisplay"), tsWeightingMode);
    pnlDisplay->setMinimumHeight(100);
    pnlDisplay->setStyleSheet(QString::fromLatin1(kDisplayStyle));
    auto *display = new QHBoxLayout(pnlDisplay);
    // A small second value sits at the bottom left: the gross when net is shown, or the reverse.
    lblDisplayValueNG = label(QStringLiteral("lblDisplayValueNG"), QStringLiteral("---"), pnlDisplay);
    QFont small = lblDisplayValueNG->font();
    small.setPointSize(18);
    lblDisplayValueNG->setFont(small);
    lblDisplayValueNG->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblDisplayValue = valueLabel(QStringLiteral("lblDisplayValue"), pnlDisplay);
    lblDisplayValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblUnits = label(QStringLiteral("lblUnits"), QString(), pnlDisplay);
    lblUnits->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    display->addWidget(lblDisplayValueNG);
    // The holder takes all the spare width, and the right alignment keeps the digits against the
    // units.
    display->addWidget(new TValueHolder(lblDisplayValue, pnlDisplay), 1);
    display->addWidget(lblUnits);
    weighing->addWidget(pnlDisplay);

    pnlWeightingTest = panel(QStringLiteral("pnlWeightingTest"), tsWeightingMode);
    auto *test = new QHBoxLayout(pnlWeightingTest);
    test->addWidget(new QLabel(Lang::text("Netto:", "Net:", "Netto:", "Neto:"), pnlWeightingTest));
    trbNetValue = new QSlider(Qt::Horizontal, pnlWeightingTest);
    trbNetValue->setObjectName(QStringLiteral("trbNetValue"));
    // The test slider produces whole net values from 10 to 100, with a tick every 5.
    trbNetValue->setRange(10, 100);
    trbNetValue->setValue(10);
    trbNetValue->setTickInterval(5);
    trbNetValue->setTickPosition(QSlider::TicksBelow);
    test->addWidget(trbNetValue, 1);
    connect(trbNetValue, &QSlider::valueChanged, this, &TFormScale::trbNetValuePropertiesChange);
    weighing->addWidget(pnlWeightingTest);

    scrollBoxData = new QScrollArea(tsWeightingMode);
    scrollBoxData->setObjectName(QStringLiteral("scrollBoxData"));
    scrollBoxData->setWidgetResizable(true);
    m_panel = new QWidget;
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(2);
    // The stretch stays last: the header and the editors are inserted before it by index, so they
    // pack at the top.
    m_panelLayout->addStretch(1);
    scrollBoxData->setWidget(m_panel);
    new TPanelWheel(scrollBoxData);
    weighing->addWidget(scrollBoxData, 1);

    actDoWeighting = new QAction(Lang::text("WAŻENIE (Ctrl+Spacja)", "DO WEIGHING (Ctrl+Space)", "WIEGEN (Strg+Leertaste)",
                                            "PESAR (Ctrl+Espacio)"), this);
    actDoWeighting->setObjectName(QStringLiteral("actDoWeighting"));
    // Ctrl+Space works only while the focus is inside this window, so several scale windows do not
    // compete for it.
    actDoWeighting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    actDoWeighting->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actDoWeighting);
    connect(actDoWeighting, &QAction::triggered, this, &TFormScale::actDoWeightingExecute);
    actCountingCalibration = new QAction(Lang::text("KALIBRUJ", "CALIBRATE", "KALIBRIEREN", "CALIBRAR"), this);
    connect(actCountingCalibration, &QAction::triggered, this, &TFormScale::actCountingCalibrationExecute);
    actDoTare = new QAction(QStringLiteral("-T-"), this);
    connect(actDoTare, &QAction::triggered, this, &TFormScale::actDoTareExecute);
    actDoZero = new QAction(QStringLiteral("-0-"), this);
    connect(actDoZero, &QAction::triggered, this, &TFormScale::actDoZeroExecute);

    PnlMeasure = panel(QStringLiteral("PnlMeasure"), tsWeightingMode);
    auto *measure = new QHBoxLayout(PnlMeasure);
    btnDoWeighting = new QPushButton(PnlMeasure);
    btnDoWeighting->setObjectName(QStringLiteral("btnDoWeighting"));
    btnDoWeighting->setMinimumHeight(48);
    QFont big = btnDoWeighting->font();
    big.setPointSize(14);
    big.setBold(true);
    btnDoWeighting->setFont(big);
    measure->addWidget(btnDoWeighting, 3);
    pnlTareZero = panel(QStringLiteral("pnlTareZero"), PnlMeasure);
    auto *tareZero = new QHBoxLayout(pnlTareZero);
    tareZero->setContentsMargins(0, 0, 0, 0);
    btnZero = new QPushButton(pnlTareZero);
    btnTare = new QPushButton(pnlTareZero);
    for (QPushButton *b : {btnZero, btnTare}) {
        b->setMinimumHeight(48);
        b->setFont(big);
        tareZero->addWidget(b);
    }
    measure->addWidget(pnlTareZero, 1);
    weighing->addWidget(PnlMeasure);
    // Buttons mirror their actions.
    auto bind = [](QPushButton *button, QAction *action) {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
        QObject::connect(action, &QAction::changed, button, [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        });
    };
    bind(btnDoWeighting, actDoWeighting);
    bind(btnZero, actDoZero);
    bind(btnTare, actDoTare);

    tsCountingMode = new QWidget;
    tsCountingMode->setObjectName(QStringLiteral("tsCountingMode"));
    pcMain->addTab(tsCountingMode, Lang::text("TRYB LICZENIA", "COUNTING MODE", "ZÄHLMODUS", "MODO DE CONTEO"));
    auto *countingLayout = new QVBoxLayout(tsCountingMode);
    pnlScaleInfo2 = panel(QStringLiteral("pnlScaleInfo2"), tsCountingMode);
    auto *info2 = new QHBoxLayout(pnlScaleInfo2);
    lblScaleInfo2 = label(QStringLiteral("lblScaleInfo2"), noConnectionText(), pnlScaleInfo2);
    lblStable2 = label(QStringLiteral("lblStable2"), stableText(), pnlScaleInfo2);
    lblGrossNet2 = label(QStringLiteral("lblGrossNet2"), QString(strtxtFormScale004), pnlScaleInfo2);
    info2->addWidget(lblScaleInfo2, 1);
    info2->addWidget(lblStable2);
    info2->addWidget(lblGrossNet2);
    pnlScaleInfo2->setStyleSheet(QString::fromLatin1(kInfoNormal));
    countingLayout->addWidget(pnlScaleInfo2);
    auto *countDisplay = panel(QStringLiteral("pnlDisplayCount"), tsCountingMode);
    // The name given just above is replaced, so that kDisplayStyle's pnlDisplay selector styles
    // this panel as well.
    countDisplay->setObjectName(QStringLiteral("pnlDisplay"));
    countDisplay->setStyleSheet(QString::fromLatin1(kDisplayStyle));
    auto *grid = new QGridLayout(countDisplay);
    lblDisplayValueCount = valueLabel(QStringLiteral("lblDisplayValueCount"), countDisplay);
    // The per-piece mass is an ordinary label without a holder; it changes only when a calibration
    // finishes.
    lblDisplayValue1Item = label(QStringLiteral("lblDisplayValue1Item"), QStringLiteral("---"), countDisplay);
    lblDisplayValue2 = valueLabel(QStringLiteral("lblDisplayValue2"), countDisplay);
    QFont countFont = lblDisplayValueCount->font();
    countFont.setPointSize(40);
    countFont.setBold(true);
    for (QLabel *l : {lblDisplayValueCount, lblDisplayValue1Item, lblDisplayValue2}) {
        l->setFont(countFont);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    grid->addWidget(new QLabel(Lang::text(" Ilość ", " Quantity ", " Menge ", " Cantidad "), countDisplay), 0, 0);
    grid->addWidget(new TValueHolder(lblDisplayValueCount, countDisplay), 0, 1);
    grid->addWidget(new QLabel(Lang::text("  Masa sztuki ", "  Weigh per piece ", "  Gewicht pro Stück ", "  Peso por pieza "), countDisplay), 1, 0);
    grid->addWidget(lblDisplayValue1Item, 1, 1);
    grid->addWidget(new QLabel(Lang::text("  Aktualna masa ", "  Actual mass value ", "  Aktuelle Masse ", "  Masa actual "), countDisplay), 2, 0);
    grid->addWidget(new TValueHolder(lblDisplayValue2, countDisplay), 2, 1);
    countingLayout->addWidget(countDisplay, 1);
    auto *calibration = new QHBoxLayout;
    calibration->addWidget(new QLabel(Lang::text("  Ilość do kalibracji ", "  Quantities for calibration ",
                                                         "  Menge zur Kalibrierung ", "  Cantidad para calibrar "), tsCountingMode));
    seCalibItemAmount = new QSpinBox(tsCountingMode);
    seCalibItemAmount->setObjectName(QStringLiteral("seCalibItemAmount"));
    // The calibration count is kept between 1 and 999999, so it is never zero.
    seCalibItemAmount->setRange(1, 999999);
    calibration->addWidget(seCalibItemAmount);
    btnCalibrate = new QPushButton(tsCountingMode);
    btnCalibrate->setMinimumHeight(40);
    bind(btnCalibrate, actCountingCalibration);
    calibration->addWidget(btnCalibrate);
    countingLayout->addLayout(calibration);

    statusBarInfo = new QStatusBar(this);
    statusBarInfo->setObjectName(QStringLiteral("statusBarInfo"));
    statusBarInfo->setSizeGripEnabled(false);
    lblStatusIcon = new QLabel(statusBarInfo);
    lblStatusText = new QLabel(statusBarInfo);
    lblStatusText->setObjectName(QStringLiteral("lblStatusText"));
    statusBarInfo->addWidget(lblStatusIcon);
    statusBarInfo->addWidget(lblStatusText, 1);
    // A double click on the status bar or its text opens the stored detail (see eventFilter).
    statusBarInfo->installEventFilter(this);
    lblStatusText->installEventFilter(this);
    root->addWidget(statusBarInfo);
    resize(760, 640);
}

void TFormScale::showEvent(QShowEvent *event)
{
    TFormAncestorForScale::showEvent(event);
    // showEvent repeats every time the window is shown again, but the setup in FormShow must run
    // only on the first show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormScale::FormShow()
{
    // Inside an MDI area the sub-window frame is moved and resized; otherwise this window itself
    // is.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    // A stored position is applied only when both coordinates are set, and the window is then
    // marked as placed by itself.
    if (m_scale->FormPosX != TScale::FormPosNotPlaced && m_scale->FormPosY != TScale::FormPosNotPlaced) {
        frame->move(m_scale->FormPosX, m_scale->FormPosY);
        setProperty(MdiWindowManager::kPlacedByItself, true);
    }
    // A stored size is applied only when both sides are positive.
    if (m_scale->FormSizeX > 0 && m_scale->FormSizeY > 0)
        frame->resize(m_scale->FormSizeX, m_scale->FormSizeY);
    // The header must exist before the default type is selected, since the selection is made
    // through it.
    CreateWeightHeader();
    OpenTransmission();
    SelectDefaultWeighingType();
    if (m_header)
        m_header->FocusEditor();
    PlaceCameraWindow();
    // Again once the main window has placed this window's frame.
    QTimer::singleShot(0, this, &TFormScale::PlaceCameraWindow);
}

void TFormScale::PlaceCameraWindow()
{
    if (!CameraWindow)
        return;
    // Asked again when the preview is placed again (once framed): this window is laid out
    // by then.
    CameraWindow->ShowBeside([self = QPointer<TFormScale>(this)] {
        TFormVideoGrab::Surroundings around;
        if (!self)
            return around;
        QWidget *frame = qobject_cast<QMdiSubWindow *>(self->parentWidget()) ? self->parentWidget() : self.data();
        const auto global = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        // The weight and what is said about it (the info panel and the display) first, then
        // every control the operator uses and the status line: the preview covers none of them.
        around.KeepClear << global(self->pnlScaleInfo).united(global(self->pnlDisplay));
        around.ScaleWindow = global(frame);
        if (self->statusBarInfo->isVisible())
            around.KeepClear << global(self->statusBarInfo).intersected(around.ScaleWindow);
        for (QWidget *w : self->findChildren<QWidget *>()) {
            // Only visible input controls in this window's top-level window are collected, each
            // clipped to the scale frame.
            if (!w->isVisible() || w->window() != self->window())
                continue;
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSlider *>(w)
                || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w))
                around.KeepClear << global(w).intersected(around.ScaleWindow);
        }
        // Nor the main window's own bars above and below its child windows (its ribbon): the
        // pictures are rather shown smaller.
        if (frame != self && frame->parentWidget() && frame->window() != frame->parentWidget()) {
            const QRect area = global(frame->parentWidget());
            const QRect main = global(frame->window());
            for (const QRect &bar : {QRect(main.topLeft(), QPoint(main.right(), area.top() - 1)),
                                     QRect(QPoint(main.left(), area.bottom() + 1), main.bottomRight())})
                if (!bar.isEmpty())
                    around.KeepClear << bar;
        }
        return around;
    });
}

void TFormScale::CreateWeightHeader()
{
    // A new header starts without an element tare.
    m_logic->ElementTare = 0;
    lblStable->hide();
    lblStable2->hide();
    const bool testScale = ScaleId == TScale::TestScaleId;
    // The gross/net caption starts visible only on the test scale; for the others, showValues
    // shows it once a live frame arrives.
    lblGrossNet->setVisible(testScale);
    lblGrossNet2->setVisible(testScale);
    m_header = new TFormAttributeWeight(m_panel, m_scale->IsHandTareEnabled(), m_scale.get());
    // The header always sits first in the panel; the series editor and the attribute editors
    // follow it.
    m_panelLayout->insertWidget(0, m_header);
    m_header->SetOnTypeChanged([this] { WeighingTypeChanged(); });
    m_header->SetOnRefresh([this] { RefreshAttributes(); });
    m_header->OnAttrKeyDown = [this](TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift) {
        EditorKeyDown(sender, key, shift);
    };
    // The editors are built here only if the weighing item already has a type; otherwise the type
    // change builds them later.
    if (m_scale->WeightingItem()->IdWeightingType() > 0)
        BuildAttributePanel();
}

void TFormScale::OpenTransmission()
{
    // Without a link, the test scale simply shows the slider's value.
    if (ScaleId == TScale::TestScaleId && !m_logic->Link()) {
        showTestValue();
        return;
    }
    TTransmission *link = m_logic->Link();
    if (!link)
        return;
    // The data callback is set before Open, so frames that arrive right after opening are not
    // missed.
    link->OnData = [this] { OnScaleData(); };
    const bool opened = link->Open();
    if (opened) {
        if (link->PrintMode)
            showInfo(lblScaleInfo->text(), false);
    } else if (m_scale->IdMeasurerConnection() == 1) {
        ShowStatus(TScaleWeighingLogic::Error, strtxtFormScale016,
                   QString(strtxtCOM_Open_Error).replace(QLatin1String("%s"), m_scale->PortCom()));
    } else if (m_scale->IdMeasurerConnection() == 2) {
        QString detail = QString(strtxtTCPIP_Open_Error)
                             .replace(QLatin1String("%s"), m_scale->TcpIp())
                             .replace(QLatin1String("%d"), QString::number(m_scale->TcpIpPort()));
        // A link that cannot even start connecting (its module did not load) is no pulled
        // cable: the connection text says why, in place of "no connection".
        if (!link->LastError.isEmpty()) {
            detail += QLatin1Char('\n') + link->LastError;
            // A sentence, not a state word: it wraps rather than widening the window.
            lblScaleInfo->setWordWrap(true);
            lblScaleInfo2->setWordWrap(true);
            showInfo(link->LastError, true);
        }
        ShowStatus(TScaleWeighingLogic::Error, strtxtFormScale021, detail);
    }
    if (link->PrintMode) {
        DisableManualWeighing();
        // In print mode the print-mode caption replaces the info text, unless the reason a TCP/IP
        // link failed to start is on show.
        const bool reasonShown = !opened && m_scale->IdMeasurerConnection() == 2 && !link->LastError.isEmpty();
        if (!reasonShown) {
            lblScaleInfo->setText(strtxtFormScale006);
            lblScaleInfo2->setText(strtxtFormScale006);
        }
    }
    // Automatic weighing on stable readings also takes the manual button away.
    if (m_scale->IsAutoStableWeighing())
        DisableManualWeighing();
}

void TFormScale::DisableManualWeighing()
{
    // The shortcut is cleared as well as the action disabled. Because the hidden measure panel
    // makes isVisibleTo false, a later type change does not enable the action again.
    actDoWeighting->setShortcut(QKeySequence());
    actDoWeighting->setEnabled(false);
    PnlMeasure->hide();
}

void TFormScale::SelectDefaultWeighingType()
{
    if (!m_header)
        return;
    // The first link marked as default picks the type; later defaults are ignored.
    for (const TWeightingForScale *link : m_header->Links()) {
        if (link->IsDefault()) {
            m_header->SelectWeighingType(link->IdWeightingType());
            break;
        }
    }
    // If no entry past the first is selected, the second one is chosen: with three entries and an
    // index of -1 or 0, index 1 is selected.
    if (m_header->cmbElemType->count() > 1 && m_header->cmbElemType->currentIndex() <= 0)
        m_header->cmbElemType->setCurrentIndex(1);
}

void TFormScale::WeighingTypeChanged()
{
    RemoveEditors();
    // The old editors go first, then the values of the new type are loaded into the scale's list,
    // from which the editors are built.
    TManagerCustomScale::GetInstance()->FillAttributeValues(m_scale->WeightingItem()->IdWeightingType(),
                                                            m_scale->ListAttributeValues());
    BuildAttributePanel();
    // Weighing is enabled only when there is a type and manual weighing has not been taken away.
    actDoWeighting->setEnabled(m_scale->WeightingItem()->IdWeightingType() > 0 && PnlMeasure->isVisibleTo(this));
}

void TFormScale::RefreshAttributes()
{
    // The focus is moved off the editors before they are deleted.
    scrollBoxData->setFocus();
    // BuildAttributePanel and ResetAfterWeighing may zero the element tare, so it is saved here
    // and restored at the end.
    const double elementTare = m_logic->ElementTare;
    RemoveEditors();
    BuildAttributePanel();
    actDoWeighting->setEnabled(m_scale->WeightingItem()->IdWeightingType() > 0 && PnlMeasure->isVisibleTo(this));
    ResetAfterWeighing(false);
    m_logic->ElementTare = elementTare;
}

void TFormScale::RemoveEditors()
{
    // QPointer gives null for an editor that has already been destroyed, and deleting null does
    // nothing.
    for (const QPointer<TFormAncestorForAttribute> &editor : m_editors)
        delete editor.data();
    m_editors.clear();
    delete m_series;
    m_series = nullptr;
}

void TFormScale::BuildAttributePanel()
{
    m_logic->ElementTare = 0;
    if (m_scale->WeightingItem()->IdWeightingType() <= 0)
        return;
    const int size = m_scale->IdComponentSize();
    // Editors are inserted right below the header. With no header, indexOf returns -1, so the
    // position becomes 0.
    int position = m_panelLayout->indexOf(m_header) + 1;
    if (m_header && m_header->IsSeriesType()) {
        m_series = new TFormAttributeSeriesID(m_panel, size, true, 0);
        m_series->OnNewSeries = [this](QObject *) { StartNewSeries(); };
        m_series->OnAttrKeyDown = [this](TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift) {
            EditorKeyDown(sender, key, shift);
        };
        m_panelLayout->insertWidget(position++, m_series);
    }
    int combo = 0;
    for (TWeightingAttribTypeValue *value : m_scale->ListAttributeValues()) {
        TFormAncestorForAttribute *editor = nullptr;
        TFormAttributeComboBox *comboEditor = nullptr;
        switch (value->IdDictDataType()) {
        case AttrDataType::Integer:
            editor = TFormAttributeSpinEdit::CreateInteger(m_panel, size, value);
            break;
        case AttrDataType::Real:
            editor = TFormAttributeSpinEdit::CreateFloat(m_panel, size, value);
            break;
        case AttrDataType::Date:
            editor = TFormAttributeDateEdit::CreateDate(m_panel, size, value);
            break;
        case AttrDataType::DateTime:
            editor = TFormAttributeDateEdit::CreateDateTime(m_panel, size, value);
            break;
        case AttrDataType::Time:
            editor = new TFormAttributeTimeEdit(m_panel, size, value);
            break;
        case AttrDataType::DictionaryItem:
            // Dictionary and element values get combo editors; the combo count below is kept only
            // for these.
            editor = comboEditor = TFormAttributeComboBox::CreateForDictionary(m_panel, size, false, true, value);
            break;
        case AttrDataType::Text100:
            editor = new TFormAttributeTextEdit(m_panel, size, value);
            break;
        case AttrDataType::Text500:
            editor = new TFormAttributeRichEdit(m_panel, size, false, value);
            break;
        case AttrDataType::Boolean:
            editor = new TFormAttributeCheckBox(m_panel, size, value);
            break;
        case AttrDataType::Element:
            editor = comboEditor = TFormAttributeComboBox::CreateForElement(m_panel, size, false, true, value);
            // Only elements that carry a tare update the element tare when their value changes.
            if (value->HasTare())
                value->OnAttrValueChange = [this](TWeightingAttribTypeValue *sender) {
                    ElementTareChanged(sender->AttrValue());
                };
            break;
        case AttrDataType::FormattedText:
            editor = new TFormAttributeRichEdit(m_panel, size, true, value);
            break;
        default:
            break;
        }
        if (!editor)
            continue;
        // The counter is advanced only for combo editors, because the && stops before ++
        // otherwise. For example, the third combo gets F4 for search and Shift+F4 for adding.
        if (comboEditor && ++combo <= 11) {
            // F2 to F12 search the first eleven combos, with Shift they add an entry.
            const QString key = QStringLiteral("F%1").arg(combo + 1);
            if (comboEditor->actSearch) {
                comboEditor->actSearch->setText(key);
                comboEditor->actSearch->setShortcut(QKeySequence(key));
                comboEditor->actSearch->setShortcutContext(Qt::WindowShortcut);
            }
            // A dictionary combo exposes its add-to-dictionary action, and an element combo its
            // add-element action.
            QAction *add = value->IdDictDataType() == AttrDataType::DictionaryItem ? comboEditor->actAddDictionary
                                                                                 : comboEditor->actAddElement;
            if (add) {
                add->setText(QStringLiteral("Shift+") + key);
                add->setShortcut(QKeySequence(QStringLiteral("Shift+") + key));
                add->setShortcutContext(Qt::WindowShortcut);
            }
        }
        value->SetIsModified(false);
        editor->OnAttrKeyDown = [this](TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift) {
            EditorKeyDown(sender, key, shift);
        };
        m_panelLayout->insertWidget(position++, editor);
        editor->show();
        m_editors.append(editor);
    }
    // Once all editors exist, every value is marked unmodified again, including values of types
    // that got no editor.
    for (TWeightingAttribTypeValue *value : m_scale->ListAttributeValues())
        value->SetIsModified(false);
    // The panel is resized to fit its new content inside the scroll area.
    m_panel->adjustSize();
}

void TFormScale::EditorKeyDown(TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Enter is consumed here: setting key to 0 keeps the editor from acting on it.
    key = 0;
    // When the sender's FocusEditor returns true, the handling ends there.
    if (sender->FocusEditor())
        return;
    QList<TFormAncestorForAttribute *> chain;
    if (m_header)
        chain << m_header;
    if (m_series)
        chain << m_series;
    for (const QPointer<TFormAncestorForAttribute> &e : m_editors)
        if (e)
            chain << e.data();
    // The order is the header, then the series editor, then the attributes. Enter moves on to the
    // next one; on the last one, or on an editor not in the chain, it moves to the weighing
    // button.
    const int index = chain.indexOf(sender);
    if (index >= 0 && index + 1 < chain.size())
        chain.at(index + 1)->FocusEditor();
    else
        btnDoWeighting->setFocus();
}

void TFormScale::ElementTareChanged(const QVariant &value)
{
    // A null id or one not greater than 0 means no element, so the element tare is 0.
    if (value.isNull() || value.toInt() <= 0) {
        m_logic->ElementTare = 0;
        return;
    }
    m_logic->ElementTare = TManagerCustomElement::GetInstance()->GetElementTare(value.toInt());
}

void TFormScale::StartNewSeries()
{
    TCustomWeighting *weighing = m_scale->WeightingItem();
    const int last = weighing->LastWeighingId;
    // A nonzero LastWeighingId means a weighing was made since the last New, so the operator is
    // asked first; saying no leaves everything as it was.
    if (last != 0 && !AskQuestion(strtxtFormScale022))
        return;
    // A ticket is printed only for a positive id and only when series auto-print is on; a failed
    // print is reported without stopping the new series.
    if (last > 0 && TManagerSettings::GetInstance()->Current()->IsSeriesAutoPrint()) {
        const TResultRec printed = TManagerReceipt::GetInstance()->PrintReceipt(last, true, true);
        if (!printed.Success && !printed.Msg.isEmpty())
            ShowWarning(printed.Msg);
    }
    // That series is finished: a further New before the next weighing neither asks nor
    // prints its ticket again.
    weighing->LastWeighingId = 0;
    if (m_header)
        m_header->ResetForNewRecord(true);
    if (m_series)
        m_series->ResetForNewRecord(true);
    for (const QPointer<TFormAncestorForAttribute> &editor : m_editors)
        if (editor)
            editor->ResetForNewRecord(true);
    if (!m_series)
        return;
    // A name handed out here and not yet weighed into is still new: it stays, instead of
    // taking one more name from the database.
    if (last != 0 || m_proposedSeries.isEmpty())
        m_proposedSeries = TManagerWeightingSeries::GetInstance()->GetNextSeriesName();
    m_series->comboBox->setEditText(m_proposedSeries);
}

QString TFormScale::GetSeriesText() const
{
    // Empty without a series editor; otherwise the series text with surrounding spaces trimmed.
    return m_series ? m_series->SeriesText().trimmed() : QString();
}

void TFormScale::OnScaleData()
{
    // Frames are ignored once there is no link.
    if (!m_logic->Link())
        return;
    m_logic->OnScaleData();
}

namespace {
// A frame changes at most the digits: a label is touched only when its text or
// visibility really changes, since every change lays out and repaints.
void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

void setShown(QWidget *widget, bool shown)
{
    // isHidden equal to shown means the state must change: a hidden widget that should be shown,
    // or a visible one that should be hidden.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}
} // namespace

void TFormScale::showInfo(const QString &text, bool error)
{
    // A style sheet re-polishes the panel and all its children: set only on a change.
    const InfoStyle style = error ? InfoStyle::Alarm : InfoStyle::Normal;
    if (m_infoStyle != style) {
        m_infoStyle = style;
        const QString sheet = QString::fromLatin1(error ? kInfoAlarm : kInfoNormal);
        pnlScaleInfo->setStyleSheet(sheet);
        pnlScaleInfo2->setStyleSheet(sheet);
    }
    setText(lblScaleInfo, text);
    setText(lblScaleInfo2, text);
}

void TFormScale::showValues(const TScaleDisplay &display)
{
    // A frame that is not live shows the no-transmission or beyond-range alarm, puts dashes in
    // every value and hides the stable, caption and second-value labels.
    if (display.state != TScaleDisplay::Live) {
        showInfo(display.state == TScaleDisplay::NoConnection ? strtxtNoTransmissionWithScale : strtxtBeyondRangeInfo,
                 true);
        for (QLabel *l : {lblDisplayValue, lblDisplayValue2, lblDisplayValueCount})
            setText(l, QStringLiteral("---"));
        for (QLabel *l : {lblStable, lblStable2, lblGrossNet, lblGrossNet2, lblDisplayValueNG})
            setShown(l, false);
        return;
    }
    showInfo(QString(), false);
    setShown(lblStable, display.stable);
    setShown(lblStable2, display.stable);
    const int decimals = m_scale->Accuracy();
    double shown = 0;
    double other = 0;
    QString kind;
    // Value kinds 1 and 3 show net, with gross as the second value, and kind 2 shows gross, with
    // net as the second value. Any other kind hides the caption and leaves the digits as they
    // were.
    if (display.valueKind == 1 || display.valueKind == 3) {
        kind = strtxtFormScale003;
        shown = display.net;
        other = display.gross;
    } else if (display.valueKind == 2) {
        kind = strtxtFormScale004;
        shown = display.gross;
        other = display.net;
    } else {
        setShown(lblGrossNet, false);
        setShown(lblGrossNet2, false);
        return;
    }
    setText(lblGrossNet, kind);
    setText(lblGrossNet2, kind);
    setShown(lblGrossNet, true);
    setShown(lblGrossNet2, true);
    // The value is formatted with the scale's number of decimals, and the piece count is derived
    // from the same value.
    const QString text = THelpFunctions::FloatToText(shown, decimals);
    setText(lblDisplayValue, text);
    setText(lblDisplayValue2, text);
    setText(lblDisplayValueCount, m_scale->GetPieceCountText(shown));
    // The second value appears only when the frame carries a tare above 0.
    if (display.tare > 0) {
        setText(lblDisplayValueNG, QStringLiteral(" ") + THelpFunctions::FloatToText(other, decimals));
        setShown(lblDisplayValueNG, true);
    } else {
        setShown(lblDisplayValueNG, false);
    }
}

void TFormScale::showTestValue()
{
    // The slider's whole number serves as the net value, formatted with the scale's decimals.
    const QString text = THelpFunctions::FloatToText(trbNetValue->value(), m_scale->Accuracy());
    lblDisplayValue->setText(text);
    lblDisplayValue2->setText(text);
    lblDisplayValueCount->setText(m_scale->GetPieceCountText(trbNetValue->value()));
}

void TFormScale::trbNetValuePropertiesChange()
{
    if (ScaleId == TScale::TestScaleId)
        showTestValue();
}

bool TFormScale::DoWeighing()
{
    // The focus is taken first, and the logic's result is returned as it stands.
    setFocus();
    return m_logic->DoWeighing();
}

void TFormScale::actDoWeightingExecute()
{
    // Nothing happens while the action is disabled.
    if (!actDoWeighting->isEnabled())
        return;
    // Without a link, the test scale weighs the slider's value.
    if (ScaleId == TScale::TestScaleId && !m_logic->Link()) {
        setFocus();
        m_logic->ManualWeighing(trbNetValue->value());
        return;
    }
    m_logic->ManualWeighing();
}

void TFormScale::ResetAfterWeighing(bool afterWeighing)
{
    m_logic->ResetAfterWeighing(afterWeighing);
}

void TFormScale::focusAfterWeighing()
{
    if (m_header && m_header->FocusTare())
        return;
    for (const QPointer<TFormAncestorForAttribute> &editor : m_editors)
        if (editor) {
            editor->FocusEditor();
            return;
        }
}

void TFormScale::PrintModeDisplayReset()
{
    // The timer is stopped, so one start of it gives exactly one reset.
    if (ResetTimer)
        ResetTimer->stop();
    lblScaleInfo->setText(strtxtFormScale006);
    lblScaleInfo2->setText(strtxtFormScale006);
    for (QLabel *l : {lblDisplayValue, lblDisplayValue2, lblDisplayValueCount})
        l->setText(QStringLiteral("---"));
    for (QLabel *l : {lblStable, lblStable2, lblGrossNet, lblGrossNet2, lblDisplayValueNG})
        l->hide();
}

void TFormScale::actCountingCalibrationExecute()
{
    setFocus();
    TCustomWeighting *weighting = m_scale->WeightingItem();
    TTransmission *link = m_logic->Link();
    // Without a link on a non-test scale, kind 1 is used with the item's current values.
    int valueKind = 1;
    // Without a link, the test scale fills the item from the slider: net and real value equal the
    // slider, and gross is net plus the manual tare. For example, a slider at 40 with a tare of 2
    // gives a gross of 42.
    if (!link && ScaleId == TScale::TestScaleId) {
        const double tare = m_logic->GetManualTare();
        weighting->SetValueReal(trbNetValue->value());
        weighting->SetValueNet(trbNetValue->value());
        weighting->SetValueTare(tare);
        weighting->SetValueGross(trbNetValue->value() + tare);
    } else if (link) {
        // A real link must be online and must give a valid, stable reading, or the calibration
        // stops with a status message.
        if (!link->Online) {
            ShowStatus(TScaleWeighingLogic::Error, strtxtFormScale011, strtxtFormScale020);
            return;
        }
        if (!link->DataValid || !link->Stable) {
            ShowStatus(TScaleWeighingLogic::Error, strtxtFormScale011, strtxtFormScale008);
            return;
        }
        valueKind = link->ValueKind;
    }
    TResultRec result;
    TManagerCustomScale::GetInstance()->CalibrateCounting(*m_scale, valueKind, result);
    if (result.Success) {
        ShowStatus(TScaleWeighingLogic::Information, strtxtFormScale012, strtxtFormScale009);
        ShowSaved(strtxtFormScale009);
        // The per-piece mass shows only after a successful calibration; a failure puts back dashes
        // and shows the message, or a default text if there is none.
        lblDisplayValue1Item->setText(THelpFunctions::FloatToText(weighting->UnitMass, m_scale->Accuracy()));
    } else {
        lblDisplayValue1Item->setText(QStringLiteral("---"));
        ShowStatus(TScaleWeighingLogic::Error, strtxtFormScale013,
                   result.Msg.isEmpty() ? QString(strtxtFormScale010) : result.Msg);
    }
    if (!link && ScaleId == TScale::TestScaleId)
        showTestValue();
}

void TFormScale::actDoTareExecute()
{
    // Only the link's request flag is raised; nothing here waits for the scale to act on it.
    if (TTransmission *link = m_logic->Link())
        link->TareRequest = true;
}

void TFormScale::actDoZeroExecute()
{
    if (TTransmission *link = m_logic->Link())
        link->ZeroRequest = true;
}

void TFormScale::ShowStatus(int kind, const QString &title, const QString &detail)
{
    // The detail is kept for a later double click, and the line itself shows only the title after
    // a timestamp.
    m_statusDetail = detail;
    QPalette palette = lblStatusText->palette();
    // Errors are shown in red; every other kind uses the window's normal text colour.
    palette.setColor(QPalette::WindowText, kind == TScaleWeighingLogic::Error ? QColor(Qt::red)
                                                                             : this->palette().color(QPalette::WindowText));
    lblStatusText->setPalette(palette);
    lblStatusText->setText(Lang::dateTimeText(QDateTime::currentDateTime()) + QStringLiteral(": ") + title);
    const QStyle::StandardPixmap icon = kind == TScaleWeighingLogic::Error ? QStyle::SP_MessageBoxCritical
                                      : kind == TScaleWeighingLogic::Information ? QStyle::SP_MessageBoxInformation
                                                                                 : QStyle::SP_MessageBoxQuestion;
    lblStatusIcon->setPixmap(style()->standardIcon(icon).pixmap(16, 16));
    // The kind is stored on the icon so that ShowStatusDetail can pick an error or an info box.
    lblStatusIcon->setProperty("statusKind", kind);
}

void TFormScale::ShowStatusDetail()
{
    if (m_statusDetail.isEmpty())
        return;
    if (lblStatusIcon->property("statusKind").toInt() == TScaleWeighingLogic::Error)
        ShowError(m_statusDetail);
    else
        ShowInfo(m_statusDetail);
}

bool TFormScale::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed; every other event goes on to the base class.
    if ((watched == statusBarInfo || watched == lblStatusText) && event->type() == QEvent::MouseButtonDblClick) {
        ShowStatusDetail();
        return true;
    }
    return TFormAncestorForScale::eventFilter(watched, event);
}

void TFormScale::saveGeometry()
{
    // The geometry is stored only once per window, however many close events arrive.
    if (m_geometrySaved)
        return;
    m_geometrySaved = true;
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    TManagerScales *scales = TManagerScales::GetInstance();
    // The position and size are written to the scale kept by the scales manager, not to this
    // window's own copy, and then saved; the size travels as a QPoint.
    if (TScale *scale = scales->GetScaleById(ScaleId)) {
        scale->SetFormPos(frame->pos());
        scale->SetFormSize(QPoint(frame->width(), frame->height()));
        scales->SaveFormGeometry(*scale);
    }
}

void TFormScale::closeEvent(QCloseEvent *event)
{
    TFormAncestorForScale::closeEvent(event);
    // A close that was refused leaves the stored geometry unchanged.
    if (event->isAccepted())
        saveGeometry();
}
