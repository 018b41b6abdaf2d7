#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QDialog;

// The kinds of message box the program shows, and how a box was closed.
enum class MessageBoxKind { Error, Information, Saved, Question, Warning };
// Cancel is 0 so that a dialog rejected with Escape or its close button reads as Cancel.
enum class MessageBoxAnswer { Cancel = 0, Ok = 1, Yes = 2, No = 3, Closed = 4 };

// Where message boxes go while it lives (tests, and every window test after them):
// each box's kind, caption and text is recorded, and by default the box is not shown
// at all: information-like boxes read as Ok, questions take the queued answers
// (then the default answer, No unless set). With interact() the real box is shown
// modally and handed to a callback once it is on screen, so that a test can inspect
// it and press its keys or buttons. The newest sink is the active one; destroying it
// restores the one before.
//
//   MessageBoxSink boxes;
//   boxes.answerNext(MessageBoxAnswer::Yes);
//   window.close();
//   QCOMPARE(boxes.count(), 1);
//   QCOMPARE(boxes.last().text, strtxtModyficationQuestion);
class MessageBoxSink
{
public:
    struct Box
    {
        MessageBoxKind kind = MessageBoxKind::Information;
        QString caption;
        QString text;
        MessageBoxAnswer answer = MessageBoxAnswer::Ok;
    };
    using Interaction = std::function<void(QDialog *box)>;

    MessageBoxSink();
    ~MessageBoxSink();
    MessageBoxSink(const MessageBoxSink &) = delete;
    MessageBoxSink &operator=(const MessageBoxSink &) = delete;

    // The sink in force, or none (boxes are shown normally).
    static MessageBoxSink *active();

    // Answers for the next questions, in order.
    void answerNext(MessageBoxAnswer answer);
    void answerNext(std::initializer_list<MessageBoxAnswer> answers);
    // The answer once the queue is empty (No unless set).
    void setDefaultAnswer(MessageBoxAnswer answer) { m_defaultAnswer = answer; }
    // Show the real boxes; the callback runs inside each box's modal loop.
    void interact(Interaction callback) { m_interaction = std::move(callback); }
    bool showsBoxes() const { return static_cast<bool>(m_interaction); }

    const QList<Box> &boxes() const { return m_boxes; }
    int count() const { return m_boxes.size(); }
    Box last() const { return m_boxes.isEmpty() ? Box() : m_boxes.constLast(); }
    QStringList texts() const;
    int count(MessageBoxKind kind) const;
    void clear() { m_boxes.clear(); }

    // Called by the message-box layer. Without interaction: records the box and gives
    // the answer instead of showing it.
    MessageBoxAnswer answer(MessageBoxKind kind, const QString &caption, const QString &text);
    // With interaction: arranges the callback for a box about to run modally ...
    void aboutToShow(QDialog *box);
    // ... and records how it was closed.
    void shown(MessageBoxKind kind, const QString &caption, const QString &text, MessageBoxAnswer answer);

private:
    QList<Box> m_boxes;
    QList<MessageBoxAnswer> m_queue;
    MessageBoxAnswer m_defaultAnswer = MessageBoxAnswer::No;
    Interaction m_interaction;
    MessageBoxSink *m_previous = nullptr;
};
