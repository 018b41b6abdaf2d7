/*
 * Keeps a stack of sinks through a file-level pointer to the newest one and each sink's link to
 * the one before; construction pushes and destruction unlinks. The message-box layer calls
 * answer() to record a box without showing it, or aboutToShow() and shown() once interaction is
 * set. Boxes are recorded in order of arrival for count, texts and last.
 */
#include "platform/messageboxsink.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {
MessageBoxSink *g_active = nullptr;
}

MessageBoxSink::MessageBoxSink()
    : m_previous(g_active)
{
    g_active = this;
}

MessageBoxSink::~MessageBoxSink()
{
    // Sinks are scoped objects; should one die out of order, drop it from the chain anyway.
    if (g_active == this) {
        g_active = m_previous;
    } else {
        // Walks down from the newest sink to the one whose link points at this sink, and links it
        // past this one.
        for (MessageBoxSink *s = g_active; s; s = s->m_previous) {
            if (s->m_previous == this) {
                s->m_previous = m_previous;
                break;
            }
        }
    }
}

MessageBoxSink *MessageBoxSink::active()
{
    return g_active;
}

void MessageBoxSink::answerNext(MessageBoxAnswer answer)
{
    m_queue.append(answer);
}

void MessageBoxSink::answerNext(std::initializer_list<MessageBoxAnswer> answers)
{
    for (MessageBoxAnswer a : answers)
        m_queue.append(a);
}

QStringList MessageBoxSink::texts() const
{
    QStringList list;
    for (const Box &b : m_boxes)
        list.append(b.text);
    return list;
}

int MessageBoxSink::count(MessageBoxKind kind) const
{
    int n = 0;
    for (const Box &b : m_boxes)
        n += b.kind == kind ? 1 : 0;
    return n;
}

MessageBoxAnswer MessageBoxSink::answer(MessageBoxKind kind, const QString &caption, const QString &text)
{
    MessageBoxAnswer a = MessageBoxAnswer::Ok;
    switch (kind) {
    case MessageBoxKind::Question:
        // Queued answers are used in order, then the default: answerNext(Yes) followed by two
        // questions gives Yes, then No.
        a = m_queue.isEmpty() ? m_defaultAnswer : m_queue.takeFirst();
        break;
    case MessageBoxKind::Saved:
        a = MessageBoxAnswer::Closed;
        break;
    default:
        break;
    }
    m_boxes.append(Box{kind, caption, text, a});
    return a;
}

void MessageBoxSink::aboutToShow(QDialog *box)
{
    if (!m_interaction || !box)
        return;
    // A zero timer fires once the box's own modal loop runs, with the box on screen.
    QPointer<QDialog> guard(box);
    // The callback is copied, so a later interact() does not change a box already scheduled; the
    // QPointer skips the call if the box is gone.
    Interaction callback = m_interaction;
    QTimer::singleShot(0, box, [guard, callback] {
        if (guard)
            callback(guard.data());
    });
}

void MessageBoxSink::shown(MessageBoxKind kind, const QString &caption, const QString &text, MessageBoxAnswer answer)
{
    m_boxes.append(Box{kind, caption, text, answer});
}
