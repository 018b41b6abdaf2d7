/*
 * Implements the program's own message box with five kinds, each with a picture drawn in code.
 * Questions get Yes and No, Saved gets no buttons and closes itself on a timer, and the other
 * kinds get OK. Execute is the entry point used by the free functions at the end. If a
 * MessageBoxSink is active and does not show boxes, the sink supplies the answer without any
 * window. Otherwise a modal box is shown and the sink is told before and after. fitHeight grows
 * the box for long text, and placeButtons lays out the bottom row.
 */
#include "core/frmAppMessages.h"

#include "core/uFrmResource.h"
#include "platform/language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Pixel sizes of the layout. The text starts at x 80, right of the 48-pixel picture placed at x
// 16.
constexpr int PictureSize = 48;
constexpr int BottomHeight = 41;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 27;
constexpr int ButtonGap = 10; // each side of the centre, for Yes and No
constexpr int TextLeft = 80;
constexpr int Margin = 12;

// The enum value is used directly as an index into m_pictures and pictureNames, so pictureNames
// must stay in the enum's order.
int kindIndex(MessageBoxKind kind)
{
    return static_cast<int>(kind);
}

// The five pictures, drawn here so that they look the same under every style.
QPixmap drawPicture(MessageBoxKind kind)
{
    // The pixmap is made at physical size and painted in logical units. With a device pixel ratio
    // of 2 it is 96×96 pixels but is drawn as 48×48, so the picture stays sharp on high-DPI
    // screens.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(PictureSize, PictureSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel inset keeps antialiased edges and the triangle's 2-pixel outline inside the
    // pixmap.
    const QRectF r(2, 2, PictureSize - 4, PictureSize - 4);
    QPen white(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    switch (kind) {
    case MessageBoxKind::Warning: {
        QPainterPath triangle;
        triangle.moveTo(r.center().x(), r.top());
        triangle.lineTo(r.right(), r.bottom() - 2);
        triangle.lineTo(r.left(), r.bottom() - 2);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(0x9a, 0x6b, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xff, 0xc8, 0x1e));
        p.drawPath(triangle);
        p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
        // The exclamation mark is a thick stem, with a round-capped point below it for the dot.
        p.drawLine(QPointF(r.center().x(), r.top() + 15), QPointF(r.center().x(), r.bottom() - 16));
        p.drawPoint(QPointF(r.center().x(), r.bottom() - 8));
        break;
    }
    case MessageBoxKind::Error:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd3, 0x2f, 0x2f));
        p.drawEllipse(r);
        p.setPen(white);
        // The two strokes of the cross start 14 pixels in from the corners of the circle's square.
        p.drawLine(QPointF(r.left() + 14, r.top() + 14), QPointF(r.right() - 14, r.bottom() - 14));
        p.drawLine(QPointF(r.right() - 14, r.top() + 14), QPointF(r.left() + 14, r.bottom() - 14));
        break;
    case MessageBoxKind::Saved: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x9d, 0x42));
        p.drawEllipse(r);
        p.setPen(white);
        QPainterPath tick;
        tick.moveTo(r.left() + 11, r.center().y() + 1);
        tick.lineTo(r.left() + 19, r.bottom() - 12);
        tick.lineTo(r.right() - 10, r.top() + 13);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    case MessageBoxKind::Question:
    case MessageBoxKind::Information: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1e, 0x6f, 0xc8));
        p.drawEllipse(r);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(30);
        p.setFont(f);
        p.setPen(Qt::white);
        // Question and Information share the blue disc and differ only in the glyph drawn on it.
        p.drawText(r, Qt::AlignCenter, kind == MessageBoxKind::Question ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    }
    return pm;
}

// Maps a code from exec back to an answer. The four listed answers keep their value, and any other
// code, Cancel's own included, becomes Cancel.
MessageBoxAnswer answerFromCode(int code)
{
    switch (code) {
    case static_cast<int>(MessageBoxAnswer::Ok):
    case static_cast<int>(MessageBoxAnswer::Yes):
    case static_cast<int>(MessageBoxAnswer::No):
    case static_cast<int>(MessageBoxAnswer::Closed):
        return static_cast<MessageBoxAnswer>(code);
    default:
        return MessageBoxAnswer::Cancel;
    }
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the usual system
// buttons. Application modality blocks every other window of the program until the box closes.
TFormAppMessages::TFormAppMessages(MessageBoxKind kind, const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("FormAppMessages"));
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(CaptionFor(kind));

    // The white panel sets its own palette, so the text area looks the same under every style and
    // theme.
    m_pnlWhite = new QWidget(this);
    m_pnlWhite->setObjectName(QStringLiteral("pnlWhite"));
    m_pnlWhite->setAutoFillBackground(true);
    QPalette white = m_pnlWhite->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_pnlWhite->setPalette(white);

    static const char *const pictureNames[] = {"imgError", "imgInformation", "imgSaved", "imgQuestion", "imgWarning"};
    // All five pictures are created and only the one for this kind is visible. Picture() can still
    // return any of them.
    for (int i = 0; i < 5; ++i) {
        auto *pic = new QLabel(m_pnlWhite);
        pic->setObjectName(QString::fromLatin1(pictureNames[i]));
        pic->setPixmap(drawPicture(static_cast<MessageBoxKind>(i)));
        pic->setFixedSize(PictureSize, PictureSize);
        pic->setVisible(i == kindIndex(kind));
        m_pictures[i] = pic;
    }

    m_lblText = new QLabel(text, m_pnlWhite);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    // Plain text format stops a message containing characters such as "<", for example from a
    // database error, from being read as rich text.
    m_lblText->setTextFormat(Qt::PlainText);
    m_lblText->setWordWrap(true);
    m_lblText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lblText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_pnlBottom = new QWidget(this);
    m_pnlBottom->setObjectName(QStringLiteral("pnlBottom"));

    m_btnYes = new QPushButton(Lang::text("Tak", "Yes", "Ja", "Sí"), m_pnlBottom);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnOk = new QPushButton(Lang::text("Ok", "Ok", "Ok", "Aceptar"), m_pnlBottom);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnNo = new QPushButton(Lang::text("Nie", "No", "Nein", "No"), m_pnlBottom);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    connect(m_btnYes, &QPushButton::clicked, this, [this] { closeWith(MessageBoxAnswer::Yes); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { closeWith(MessageBoxAnswer::Ok); });
    connect(m_btnNo, &QPushButton::clicked, this, [this] { closeWith(MessageBoxAnswer::No); });

    m_timerClose = new QTimer(this);
    m_timerClose->setObjectName(QStringLiteral("TimerClose"));
    m_timerClose->setInterval(CloseInterval);
    m_timerClose->setSingleShot(true);
    connect(m_timerClose, &QTimer::timeout, this, &TFormAppMessages::TimerCloseTimer);

    // Buttons by kind: Question shows Yes and No, Saved hides the whole bottom panel and shows its
    // text in bold, and every other kind shows OK.
    const bool question = kind == MessageBoxKind::Question;
    const bool saved = kind == MessageBoxKind::Saved;
    m_btnYes->setVisible(question);
    m_btnNo->setVisible(question);
    m_btnOk->setVisible(!question && !saved);
    m_pnlBottom->setVisible(!saved);
    if (saved) {
        QFont bold = m_lblText->font();
        bold.setBold(true);
        m_lblText->setFont(bold);
    }
    (question ? m_btnYes : m_btnOk)->setDefault(true);

    // The size is fixed before the buttons are placed and before centring, because centring uses
    // the final rectangle.
    fitHeight(saved ? SavedBoxHeight : BoxHeight);
    placeButtons();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // A Saved box closes itself with the Closed answer after CloseInterval, unless the user closes
    // it first.
    if (saved)
        m_timerClose->start();
}

// Information and Saved keep the default caption variable. If the chosen variable is still empty,
// its text is looked up in the active language instead.
QString TFormAppMessages::CaptionFor(MessageBoxKind kind)
{
    const QString *variable = &strtxtFormAppMesssages002;
    switch (kind) {
    case MessageBoxKind::Error:
        variable = &strtxtFormAppMesssages001;
        break;
    case MessageBoxKind::Question:
        variable = &strtxtFormAppMesssages003;
        break;
    case MessageBoxKind::Warning:
        variable = &strtxtFormAppMesssages004;
        break;
    case MessageBoxKind::Information:
    case MessageBoxKind::Saved:
        break;
    }
    // A box shown before the resource form filled the variables still gets its caption.
    if (variable->isEmpty())
        return TFormResources::TextIn(*variable, LanguageDispatcher::instance().activeLanguage());
    return *variable;
}

QLabel *TFormAppMessages::Picture(MessageBoxKind kind) const
{
    return m_pictures[kindIndex(kind)];
}

// The box keeps its fixed width; its height grows only when a long text (a database
// error, say) would not fit, so that no message is cut off.
void TFormAppMessages::fitHeight(int baseHeight)
{
    // A Saved box has no bottom panel, so its whole height is white. Example for another kind:
    // with a 1080-pixel-high screen the limit is 864, so a needed height of 1000 gives min(1000,
    // max(823, whiteHeight)), which is 823, and the box becomes 864 high. The text then fills at
    // most about four fifths of the screen.
    const int bottom = m_kind == MessageBoxKind::Saved ? 0 : BottomHeight;
    const int textWidth = BoxWidth - TextLeft - Margin;
    int whiteHeight = baseHeight - bottom;
    const int needed = m_lblText->heightForWidth(textWidth) + 2 * Margin;
    if (needed > whiteHeight) {
        int limit = 600;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            limit = screen->availableGeometry().height() * 4 / 5;
        whiteHeight = qMin(needed, qMax(limit - bottom, whiteHeight));
    }
    const int height = whiteHeight + bottom;
    setFixedSize(BoxWidth, height);
    m_pnlWhite->setGeometry(0, 0, BoxWidth, whiteHeight);
    // Every picture is moved, hidden ones included, and all are centred vertically in the white
    // area.
    for (QLabel *pic : m_pictures)
        pic->move(Margin + 4, (whiteHeight - PictureSize) / 2);
    m_lblText->setGeometry(TextLeft, Margin, textWidth, whiteHeight - 2 * Margin);
    m_pnlBottom->setGeometry(0, whiteHeight, BoxWidth, BottomHeight);
}

// A single OK is centred; Yes ends ButtonGap pixels left of the centre and No starts
// ButtonGap pixels right of it.
void TFormAppMessages::placeButtons()
{
    const int y = (BottomHeight - ButtonHeight) / 2;
    const int centre = BoxWidth / 2;
    for (QPushButton *b : {m_btnYes, m_btnOk, m_btnNo})
        b->resize(ButtonWidth, ButtonHeight);
    // The floating-point half-widths centre OK exactly, with one rounding at the end.
    m_btnOk->move(qRound(BoxWidth / 2.0 - ButtonWidth / 2.0), y);
    m_btnYes->move(centre - ButtonGap - ButtonWidth, y);
    m_btnNo->move(centre + ButtonGap, y);
}

// Every way of closing passes through here. Stopping the timer means a Saved box closed by Escape
// does not get a second done() from the timeout. The answer is kept in m_result and also returned
// as the exec code.
void TFormAppMessages::closeWith(MessageBoxAnswer answer)
{
    m_timerClose->stop();
    m_result = answer;
    done(static_cast<int>(answer));
}

void TFormAppMessages::reject()
{
    // Escape and the window's close both end here.
    closeWith(MessageBoxAnswer::Cancel);
}

void TFormAppMessages::TimerCloseTimer()
{
    closeWith(MessageBoxAnswer::Closed);
}

// The sink is read once, so the same sink answers for or watches this box and is told the result
// afterwards.
MessageBoxAnswer TFormAppMessages::Execute(MessageBoxKind kind, const QString &text)
{
    MessageBoxSink *sink = MessageBoxSink::active();
    MessageBoxAnswer answer;
    if (sink && !sink->showsBoxes()) {
        answer = sink->answer(kind, CaptionFor(kind), text);
    } else {
        auto *box = new TFormAppMessages(kind, text);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // The caption is copied before exec, because the box no longer exists once exec returns.
        const QString caption = box->windowTitle();
        if (sink)
            sink->aboutToShow(box);
        // exec() deletes the box when it returns (WA_DeleteOnClose).
        answer = answerFromCode(box->exec());
        if (sink)
            sink->shown(kind, caption, text, answer);
    }
    QCoreApplication::processEvents();
    return answer;
}

void ShowError(const QString &text)
{
    TFormAppMessages::Execute(MessageBoxKind::Error, text);
}

void ShowInfo(const QString &text)
{
    TFormAppMessages::Execute(MessageBoxKind::Information, text);
}

void ShowSaved(const QString &text)
{
    TFormAppMessages::Execute(MessageBoxKind::Saved, text);
}

// Only Yes counts as agreement. No, Escape or closing the window (Cancel), and a timed close all
// return false.
bool AskQuestion(const QString &text)
{
    return TFormAppMessages::Execute(MessageBoxKind::Question, text) == MessageBoxAnswer::Yes;
}

void ShowWarning(const QString &text)
{
    TFormAppMessages::Execute(MessageBoxKind::Warning, text);
}
