#pragma once

#include <QWidget>

class QCloseEvent;

// Base of the management child windows: the question whether to save changes on
// close, closing without that question, and the data-changed notification.
//
// A descendant answers CanCloseWindow() (usually through the list-window pattern's
// close question, which honours AskSaveOnClose) and reacts to NotifyDataChanged().
class TFormAncestorForMDIChild : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAncestorForMDIChild(QWidget *parent = nullptr);

    bool AskSaveOnClose = true;

    // Closes without asking to save (the main window does this for every child as it ends).
    void CloseWithoutQuery();
    // Closes the window (its child-window frame too) with the usual question.
    void CloseWindow();
    // Asks the close question without closing (the main window asks every child before
    // it ends); true when the window may close.
    bool CanClose() { return !AskSaveOnClose || CanCloseWindow(); }
    // Called for every open child by the main window's data-changed broadcast; reload
    // when className is this window's class name and the data needs reloading.
    virtual void NotifyDataChanged(const QString &className) = 0;

    // The class name windows are known by ("TFormUsers").
    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }

protected:
    // The close question; true lets the window close.
    virtual bool CanCloseWindow() { return true; }
    void closeEvent(QCloseEvent *event) override;
};
