#pragma once

#include <QWidget>

class QCloseEvent;

// The windows that other windows tell about changed data. Listed here, in the lowest
// layer, so that a window can name one of a higher subsystem without including it.
enum class TChildWindowId {
    None,
    AccessRights,
    ElementList,
    Series,
    TerminalList,
};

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
    // Called for every open child by the main window's data-changed broadcast; a window
    // reloads when the id is its own and its data needs reloading.
    virtual void NotifyDataChanged(TChildWindowId window) = 0;

    // The id other windows notify this one by; None for windows nobody notifies.
    virtual TChildWindowId WindowId() const { return TChildWindowId::None; }

    // The class name windows are known by ("TFormUsers").
    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }

protected:
    // The close question; true lets the window close.
    virtual bool CanCloseWindow() { return true; }
    void closeEvent(QCloseEvent *event) override;
};
