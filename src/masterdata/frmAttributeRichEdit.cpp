/*
 * Builds a multi-line text attribute of at most MaxLength characters. The formatted kind uses a
 * QTextEdit bound to AttrValueRTF; the plain kind uses a QPlainTextEdit bound to AttrValue. Four
 * formatting buttons exist in both kinds but are shown only for formatted text, and their handlers
 * act only when the rich edit exists. Every text change trims the document back to the limit. The
 * raised and lowered buttons form a pair of which at most one is down, and they set the vertical
 * alignment of the text.
 */
#include "masterdata/frmAttributeRichEdit.h"

#include "masterdata/cItemAttributeType.h"
#include "platform/language.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {
// Gives the fixed edit height in pixels by size type: 2 gives 80, 3 gives 100 and any other gives
// 50.
int heightFor(int sizeType)
{
    switch (sizeType) {
    case 2:
        return 80;
    case 3:
        return 100;
    default:
        return 50;
    }
}

// Cuts everything past maxLength characters. For example, with a maxLength of 500 and 503
// characters typed, characterCount is 504; the cursor anchors at 500 and the last 3 characters are
// removed.
void trimDocument(QTextDocument *document, int maxLength)
{
    // characterCount counts the closing paragraph mark.
    if (document->characterCount() - 1 <= maxLength)
        return;
    QTextCursor cursor(document);
    cursor.setPosition(maxLength);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // The removal emits textChanged again, which calls this once more; that second call finds the
    // length within bounds and returns.
    cursor.removeSelectedText();
}
} // namespace

TFormAttributeRichEdit::TFormAttributeRichEdit(QWidget *owner, int sizeType, bool isRtf, TAttributeType *value)
    : TFormAttributeValue(owner, sizeType, value), m_isRtf(isRtf)
{
    setObjectName(QStringLiteral("FormAttributeRichEdit"));
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);

    QWidget *control = nullptr;
    if (isRtf) {
        m_rich = new QTextEdit(row);
        m_rich->setAcceptRichText(true);
        // Tab is typed into the formatted text rather than moving focus.
        m_rich->setTabChangesFocus(false);
        connect(m_rich, &QTextEdit::textChanged, this, &TFormAttributeRichEdit::limitLength);
        control = m_rich;
    } else {
        m_plain = new QPlainTextEdit(row);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &TFormAttributeRichEdit::limitLength);
        control = m_plain;
    }
    control->setObjectName(QStringLiteral("richEdit"));
    control->setFixedHeight(heightFor(sizeType));
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rowLayout->addWidget(control, 1);

    auto *buttons = new QWidget(row);
    auto *grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    auto makeButton = [buttons](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(buttons);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btnJustLeft = makeButton("btnJustLeft", QStringLiteral("\u2261"),
                             Lang::text("Wyrównaj do lewej", "Align left", "Linksbündig", "Alinear a la izquierda"));
    btnJustCenter = makeButton("btnJustCenter", QStringLiteral("\u2630"),
                               Lang::text("Wyśrodkuj", "Centre", "Zentriert", "Centrar"));
    btnUpCase = makeButton("btnUpCase", QStringLiteral("x\u00B2"),
                           Lang::text("Indeks górny", "Raised", "Hochgestellt", "Superíndice"));
    btnDownCase = makeButton("btnDownCase", QStringLiteral("x\u2082"),
                             Lang::text("Indeks dolny", "Lowered", "Tiefgestellt", "Subíndice"));
    btnUpCase->setCheckable(true);
    btnDownCase->setCheckable(true);
    grid->addWidget(btnJustLeft, 0, 0);
    grid->addWidget(btnJustCenter, 0, 1);
    grid->addWidget(btnUpCase, 1, 0);
    grid->addWidget(btnDownCase, 1, 1);
    // For plain text the buttons stay hidden, and their handlers find no rich edit, so they do
    // nothing.
    buttons->setVisible(isRtf);
    rowLayout->addWidget(buttons, 0, Qt::AlignTop);

    connect(btnJustLeft, &QToolButton::clicked, this, &TFormAttributeRichEdit::btnJustLeftClick);
    connect(btnJustCenter, &QToolButton::clicked, this, &TFormAttributeRichEdit::btnJustCenterClick);
    connect(btnUpCase, &QToolButton::clicked, this, &TFormAttributeRichEdit::btnUpCaseClick);
    connect(btnDownCase, &QToolButton::clicked, this, &TFormAttributeRichEdit::btnDownCaseClick);

    SetControlRow(row);
    SetupControl(control, isRtf ? QStringLiteral("AttrValueRTF") : QStringLiteral("AttrValue"), false);
}

void TFormAttributeRichEdit::limitLength()
{
    if (m_rich)
        trimDocument(m_rich->document(), MaxLength);
    else if (m_plain)
        trimDocument(m_plain->document(), MaxLength);
}

void TFormAttributeRichEdit::btnJustLeftClick()
{
    if (m_rich)
        m_rich->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

void TFormAttributeRichEdit::btnJustCenterClick()
{
    if (m_rich)
        m_rich->setAlignment(Qt::AlignHCenter);
}

void TFormAttributeRichEdit::setVertical(int alignment)
{
    if (!m_rich)
        return;
    QTextCharFormat format;
    // The int carries a QTextCharFormat vertical alignment: normal, raised or lowered.
    format.setVerticalAlignment(static_cast<QTextCharFormat::VerticalAlignment>(alignment));
    QTextCursor cursor = m_rich->textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    // mergeCurrentCharFormat applies the format to the selection, or to the word under the cursor
    // when there is none, and to text typed next.
    m_rich->mergeCurrentCharFormat(format);
}

void TFormAttributeRichEdit::btnUpCaseClick()
{
    // One of the two at most is down.
    if (btnUpCase->isChecked())
        btnDownCase->setChecked(false);
    // Unchecking the button puts the text back on the normal baseline.
    setVertical(btnUpCase->isChecked() ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
}

void TFormAttributeRichEdit::btnDownCaseClick()
{
    if (btnDownCase->isChecked())
        btnUpCase->setChecked(false);
    setVertical(btnDownCase->isChecked() ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
}

void TFormAttributeRichEdit::ResetForNewRecord(bool clear)
{
    TAttributeType *item = Item();
    if (!item)
        return;
    // Clearing empties the bound text and the other text property as well. It then clears the
    // modified flag, so the reset itself does not count as an edit.
    if (clear) {
        ResetBound(true, QString(), false);
        // Both texts go: the plain one is what a formatted value is listed by.
        item->setProperty(m_isRtf ? "AttrValue" : "AttrValueRTF", QString());
        item->SetIsModified(false);
        return;
    }
    ResetBound(false, QVariant(), !IsNullOrEmpty(BoundValue()));
}
