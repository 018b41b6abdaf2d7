#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uListWindowPattern.h"
#include "core/uSingleWindow.h"

#include <memory>

class GridTableView;
class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class TCardReaderTrans;
class TCustomTerminal;

// Enrols cards for the users of a terminal: a card laid on the desk reader shows who holds
// it; a user chosen in the list gets that card. The list shows every user with the card
// the user holds at this terminal, and follows each assignment. At most one window exists.
class TFormTerminalCard : public TFormAncestorForMDIChild,
                          private TListWindowPattern,
                          public TSingleWindow<TFormTerminalCard>
{
    Q_OBJECT
    TSINGLEWINDOW_ACCESS(TFormTerminalCard)
public:
    // GetInstance(idTerminal): the open window (whatever terminal it shows), or a new one for
    // the terminal.

    ~TFormTerminalCard() override;

    void NotifyDataChanged(TChildWindowId window) override;

    // A card number from the reader: it shows with its holder.
    void ShowCard(const QString &cardNbr);
    void actConnectReaderExecute();
    void actSaveExecute();

    TCustomTerminal *Terminal() const { return m_terminal.get(); }
    TCardReaderTrans *Reader() const { return m_reader.get(); }
    const QString &CardNumber() const { return m_cardNbr; }
    int IdCardUser() const { return m_idCardUser; }
    int IdChosenUser() const { return m_idChosenUser; }

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actConnectReader = nullptr;
    QAction *actSave = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actClose = nullptr;

    QLabel *lblTerminalName = nullptr;
    QLabel *lblNoReader = nullptr;
    QComboBox *cmbComPortReader = nullptr;  // the listed ports, or any device path typed in
    QLabel *lblCardNumber = nullptr;
    QLabel *lblCardUser = nullptr;
    QLabel *lblChosenUser = nullptr;
    GridTableView *gridUsersTableView() const { return m_grid; }

private:
    explicit TFormTerminalCard(int idTerminal, QWidget *parent = nullptr);

    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override { return false; }
    void ManagerSave(TResultRec &result) override;
    void rowFocused(int row);

    std::unique_ptr<TCustomTerminal> m_terminal;
    std::unique_ptr<TCardReaderTrans> m_reader;
    QToolBar *m_toolBar = nullptr;
    GridTableView *m_grid = nullptr;
    QString m_cardNbr;
    int m_idCardUser = 0;
    int m_idChosenUser = 0;
};
