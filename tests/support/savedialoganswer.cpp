#include "support/savedialoganswer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

SaveDialogAnswer::SaveDialogAnswer(int filterRow, const QString &typed, bool replace)
    : m_filterRow(filterRow), m_name(typed), m_replace(replace), m_poll(std::make_unique<QTimer>()),
      m_questionPoll(std::make_unique<QTimer>())
{
    QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [this] { answer(); });
    QObject::connect(m_questionPoll.get(), &QTimer::timeout, m_questionPoll.get(), [this] { answerQuestion(); });
    m_poll->start(20);
}

SaveDialogAnswer::~SaveDialogAnswer() = default;

void SaveDialogAnswer::answer()
{
    QPointer<QFileDialog> dialog;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
            dialog = d;
    if (!dialog)
        return;
    m_poll->stop();
    // A dialog that did not take the name fails the test instead of waiting forever.
    QTimer::singleShot(5000, dialog, [dialog] {
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    title = dialog->windowTitle();
    folder = dialog->directory().absolutePath();
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!types || !name) {
        dialog->reject();
        return;
    }
    for (int i = 0; i < types->count(); ++i)
        filters << types->itemText(i);
    // The user's keys go to the dialog in front: the name field follows what is typed
    // (a folder met on the way is not kept as the choice) only while it has the focus.
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog)) {
        dialog->reject();
        return;
    }
    types->setFocus();
    for (int i = types->currentIndex(); i < m_filterRow; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    name->setFocus();
    if (!QTest::qWaitFor([name] { return name->hasFocus(); })) {
        dialog->reject();
        return;
    }
    proposed = name->text();
    // What the dialog proposed is replaced by what is typed.
    if (!m_name.isEmpty()) {
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, m_name);
    }
    typed = true;
    m_questionPoll->start(20);
    // A replace question runs inside this key press, and is answered there.
    QTest::keyClick(name, Qt::Key_Return);
    m_questionPoll->stop();
    if (!question.isEmpty() && !m_replace && dialog && dialog->isVisible())
        dialog->reject();
}

void SaveDialogAnswer::answerQuestion()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    m_questionPoll->stop();
    question = box->text();
    if (QAbstractButton *button = box->button(m_replace ? QMessageBox::Yes : QMessageBox::No))
        button->click();
    else
        box->reject();
}
