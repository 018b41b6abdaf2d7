#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

// Answers the next save dialog of the programs as a user does: picks the filter of a row
// in its "file type" box with the keyboard, types a name in place of the one proposed and
// presses Enter. When the dialog asks whether to replace a file, the question is kept and
// answered: Yes replaces, No leaves the dialog, which is then cancelled. An empty name
// keeps the one proposed: Enter saves it at once. A dialog that
// takes no answer within five seconds is cancelled, so that a test fails instead of
// waiting. Made before the action that opens the dialog, alive until it returns:
//   SaveDialogAnswer answer(2, folder + "list");
//   w->actSaveList->trigger();
//   QCOMPARE(answer.filters, ...);
class SaveDialogAnswer
{
public:
    SaveDialogAnswer(int filterRow, const QString &typed, bool replace = true);
    ~SaveDialogAnswer();
    SaveDialogAnswer(const SaveDialogAnswer &) = delete;
    SaveDialogAnswer &operator=(const SaveDialogAnswer &) = delete;

    // What the dialog showed: its title, its filters, the folder it opened in, the name it
    // proposed, the replace question (empty: none).
    QString title;
    QStringList filters;
    QString folder;
    QString proposed;
    QString question;
    // Whether a dialog was found and the name typed into it.
    bool typed = false;

private:
    void answer();
    void answerQuestion();

    int m_filterRow;
    QString m_name;
    bool m_replace;
    std::unique_ptr<QTimer> m_poll;
    std::unique_ptr<QTimer> m_questionPoll;
};
