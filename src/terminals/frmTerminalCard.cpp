/*
 * Assigns a card to a user for one terminal. The window loads the terminal by id and opens the
 * desk card reader on the terminal's reader port. A card the reader reports shows its number and
 * current holder, and focusing a row in the read-only user list picks the chosen user. The save
 * action asks the terminal manager to link the card to that user, then reloads the list and
 * refocuses the user. A port edited in the combo goes into the terminal object at once and is
 * stored through the manager when the window is destroyed.
 */
#include "terminals/frmTerminalCard.h"

#include "core/cDataSourceUsers.h"
#include "core/cItemAccessGroup.h"
#include "core/cItemUser.h"
#include "core/frmAppMessages.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uPortCombo.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/vqkCardReader.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
// The reader the desk uses: five bytes read as ten hexadecimal digits, as the panel reports cards.
constexpr quint8 kDeskReaderType = 2;

// Shorthand for the manager's shared instance, used for loading, card lookup and assignment.
TManagerCustomTerminal *manager()
{
    return TManagerCustomTerminal::GetInstance();
}

// Drops Enter and Escape typed into the port list.
class PortKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true ends the event there, so these keys never reach the combo or its edit field;
    // every other event goes on to the default handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

TFormTerminalCard::TFormTerminalCard(int idTerminal, QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::TerminalList),
      m_terminal(std::make_unique<TCustomTerminal>()), m_reader(std::make_unique<TCardReaderTrans>())
{
    ClaimSingleWindow(this);
    setObjectName(QStringLiteral("FormTerminalCard"));
    setWindowTitle(Lang::text("Przypisz użytkownika do karty", "Assign user to card", "Benutzer der Karte zuweisen",
                              "Asignar usuario a la tarjeta"));
    resize(640, 480);
    AskSaveOnClose = false;

    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actRefresh = MakeListAction(this, ListAction::Refresh, "actRefresh",
        Lang::text("Odśwież listę użytkowników", "Refresh user list", "Benutzerliste aktualisieren",
            "Actualizar la lista de usuarios"));
    actConnectReader = makeAction(this, "actConnectReader",
        Lang::text("Połącz z czytnikiem", "Connect to reader", "Mit Leser verbinden", "Conectar con el lector"),
        Lang::text("Połącz z czytnikiem kart", "Connect to the card reader", "Mit dem Kartenleser verbinden",
            "Conectar con el lector de tarjetas"),
        QStyle::SP_DriveNetIcon);
    actSave = makeAction(this, "actSave",
        Lang::text("Przypisz dane do karty", "Assign data to card", "Daten der Karte zuweisen",
            "Asignar los datos a la tarjeta"),
        Lang::text("Przypisz kartę wybranemu użytkownikowi", "Assign the card to the chosen user",
            "Die Karte dem gewählten Benutzer zuweisen", "Asignar la tarjeta al usuario elegido"),
        QStyle::SP_DialogSaveButton);

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actConnectReader);
    m_toolBar->addAction(actSave);

    lblTerminalName = new QLabel(this);
    lblTerminalName->setObjectName(QStringLiteral("lblTerminalName"));

    auto *readerGroup = new QGroupBox(QStringLiteral("Czytnik kart"), this);
    readerGroup->setObjectName(QStringLiteral("grpReader"));
    auto *readerLayout = new QHBoxLayout(readerGroup);
    lblNoReader = new QLabel(QStringLiteral("Brak połączenia z czytnikiem kart!"), readerGroup);
    lblNoReader->setObjectName(QStringLiteral("lblNoReader"));
    // The ports the system finds and the stable by-id names; any device path can be typed in.
    cmbComPortReader = new QComboBox(readerGroup);
    cmbComPortReader->setObjectName(QStringLiteral("cmbComPortReader"));
    cmbComPortReader->setFixedWidth(120);
    // The terminal is not loaded yet here; the list is filled again with the stored port once
    // LoadTerminal has run.
    PortCombo::Fill(cmbComPortReader, m_terminal->PortComReader());
    cmbComPortReader->installEventFilter(new PortKeyFilter(cmbComPortReader));
    // Keys typed into the edit field arrive at the line edit, so it needs its own filter; both
    // filters are children of the combo and go with it.
    cmbComPortReader->lineEdit()->installEventFilter(new PortKeyFilter(cmbComPortReader));
    // Every text change, picked or typed, updates the terminal's port at once; the reader itself
    // is reopened only by the connect action.
    connect(cmbComPortReader, &QComboBox::currentTextChanged, this,
            [this] { m_terminal->SetPortComReader(PortCombo::Value(cmbComPortReader)); });
    readerLayout->addWidget(cmbComPortReader);
    readerLayout->addWidget(lblNoReader, 1);

    lblCardNumber = new QLabel(this);
    lblCardNumber->setObjectName(QStringLiteral("lblCardNumber"));
    lblCardUser = new QLabel(this);
    lblCardUser->setObjectName(QStringLiteral("lblCardUser"));
    lblChosenUser = new QLabel(this);
    lblChosenUser->setObjectName(QStringLiteral("lblChosenUser"));
    auto *labels = new QFormLayout;
    labels->addRow(Lang::text("Terminal", "Terminal", "Terminal", "Terminal"), lblTerminalName);
    labels->addRow(Lang::text("Nr karty", "Card number", "Kartennummer", "N.º de tarjeta"), lblCardNumber);
    labels->addRow(Lang::text("Użytkownik karty", "Card user", "Kartenbenutzer", "Usuario de la tarjeta"), lblCardUser);
    labels->addRow(Lang::text("Wybrany użytkownik", "Chosen user", "Gewählter Benutzer", "Usuario elegido"),
                   lblChosenUser);

    using E = GridColumn::Editor;
    using Col = TDataSourceCardUsers;
    GridColumn surname = column(Col::colSurname, Lang::text("Nazwisko", "Lastname", "Nachname", "Apellido"), E::Text,
                                true, false);
    GridColumn firstname = column(Col::colFirstName, Lang::text("Imię", "Firstname", "Vorname", "Nombre"), E::Text,
                                  true, false);
    GridColumn card = column(Col::colCardNbr, Lang::text("Nr karty", "Card number", "Kartennummer", "N.º de tarjeta"),
                             E::Text, true, false);
    surname.widenFilter = firstname.widenFilter = card.widenFilter = true;
    m_grid = new GridTableView(this);
    m_grid->setObjectName(QStringLiteral("gridUsersTableView"));
    m_grid->table()->setObjectName(QStringLiteral("gridUsers"));
    // Read only: a card is assigned with the save action, never by typing into the list.
    m_grid->setColumns({column(Col::colId, QStringLiteral("ID"), E::Text, false, false), surname, firstname, card,
                        column(Col::colIsEnabled, Lang::text("Aktywny", "Active", "Aktiv", "Activo"), E::Check, true,
                               false)});
    m_grid->setEditPermission([](int, int) { return false; });
    m_grid->setFilterRowVisible(true);
    m_grid->setFilterRowInfoText(strtxtFiltering);
    m_grid->setNoDataText(strtxtNoData);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_toolBar);
    layout->addLayout(labels);
    layout->addWidget(readerGroup);
    layout->addWidget(m_grid, 1);

    connect(actClose, &QAction::triggered, this, &TFormTerminalCard::CloseWindow);
    connect(actRefresh, &QAction::triggered, this, [this] { Refresh(); });
    connect(actConnectReader, &QAction::triggered, this, &TFormTerminalCard::actConnectReaderExecute);
    connect(actSave, &QAction::triggered, this, &TFormTerminalCard::actSaveExecute);
    connect(m_grid, &GridTableView::focusedRowChanged, this, &TFormTerminalCard::rowFocused);

    // LoadTerminal fills the terminal by this id, so the id must be set first; the window carries
    // on whatever the load reports.
    m_terminal->SetID(idTerminal);
    TResultRec loaded;
    manager()->LoadTerminal(*m_terminal, loaded);
    lblTerminalName->setText(m_terminal->Name());
    // The destructor clears this callback before closing the reader, so no read reaches a window
    // being torn down.
    m_reader->OnCardRead = [this](const QString &number) { ShowCard(number); };
    AddGrid(m_grid);
    Rebind();
    {
        // The port as loaded: showing it is no change of it.
        const QSignalBlocker block(cmbComPortReader);
        // Without the blocker, refilling would fire currentTextChanged and write the shown text
        // back into the terminal.
        PortCombo::Fill(cmbComPortReader, m_terminal->PortComReader());
    }
    // Tries the reader on the loaded port straight away, so the warning label matches the
    // connection when the window opens.
    actConnectReaderExecute();
}

TFormTerminalCard::~TFormTerminalCard()
{
    ForgetSingleWindow(this);
    // The port is saved only while a manager instance exists; the save result is not shown to
    // anyone.
    if (TManagerCustomTerminal *terminals = TManagerCustomTerminal::ExistingInstance()) {
        TResultRec result;
        terminals->SaveReaderPort(*m_terminal, result);
    }
    m_reader->OnCardRead = nullptr;
    m_reader->Close();
    // The grid is a child widget and is destroyed after m_terminal, whose card-user source it was
    // bound to, so it is detached here first.
    m_grid->setSourceModel(nullptr);
}

// Notifications from other windows change nothing in this list.
void TFormTerminalCard::NotifyDataChanged(TChildWindowId window)
{
    Q_UNUSED(window);
}

void TFormTerminalCard::BindSources()
{
    Bind(m_grid, m_terminal->GetCardUsersSource());
}

// Marks the terminal's card-user list stale; actSaveExecute sets the same flag before Rebind to
// get fresh rows.
void TFormTerminalCard::SetReloadNeeded()
{
    m_terminal->CardUsersReload = true;
}

void TFormTerminalCard::ManagerSave(TResultRec &result)
{
    // The list saves nothing; cards are assigned by the save action.
    result = TResultRec();
    // A fresh record is assigned first, so nothing from the caller's record survives.
    result.Success = true;
}

void TFormTerminalCard::actConnectReaderExecute()
{
    // Any open connection is closed first, so a changed port is picked up by opening again.
    m_reader->Close();
    bool open = m_reader->Configure(kDeskReaderType, m_terminal->PortComReader());
    // Open is tried only when configuring succeeded and a port is set: a successful configure with
    // an empty port gives false, and the warning label shows.
    open = open && !m_terminal->PortComReader().isEmpty() && m_reader->Open();
    lblNoReader->setVisible(!open);
}

void TFormTerminalCard::ShowCard(const QString &cardNbr)
{
    // The number is kept for the save action even when nobody holds the card; the holder id is
    // then 0.
    m_cardNbr = cardNbr;
    lblCardNumber->setText(cardNbr);
    TCardUser holder;
    const bool found = manager()->FindCardUser(m_terminal->Id(), cardNbr, holder);
    lblCardUser->setText(found ? holder.Name() : QString());
    m_idCardUser = found ? holder.IdCardUser() : 0;
}

void TFormTerminalCard::rowFocused(int row)
{
    const TCardUser *user = m_terminal->CardUsers().At(row);
    // When the row yields no user, the choice is cleared and the next save sends id 0 as the
    // chosen user.
    if (!user) {
        lblChosenUser->clear();
        m_idChosenUser = 0;
        return;
    }
    lblChosenUser->setText(user->Surname() + QLatin1Char(' ') + user->FirstName());
    m_idChosenUser = user->Id();
}

void TFormTerminalCard::actSaveExecute()
{
    TResultRec result;
    // Sends the card's current holder, the chosen user, the terminal and the last card read;
    // either id may be 0 if nothing was read or chosen.
    manager()->AssignCard(m_idCardUser, m_idChosenUser, result, *m_terminal, m_cardNbr);
    if (!result.Success) {
        // A failure without its own message falls back to the window's general error text.
        ShowError(result.Msg.isEmpty() ? QString(strtxtTerminalCard_003) : result.Msg);
        return;
    }
    ShowInfo(strtxtTerminalCard_002);
    // Looks the card up again, so the holder label shows the new assignment.
    ShowCard(m_cardNbr);
    // The list shows who holds which card: it follows the assignment, the chosen user stays focused.
    const int chosen = m_idChosenUser;
    m_terminal->CardUsersReload = true;
    Rebind();
    for (int row = 0; row < m_terminal->CardUsers().Count(); ++row) {
        const TCardUser *user = m_terminal->CardUsers().At(row);
        // Matching both the user id and the card number focuses the row only if the reloaded list
        // already shows the card on that user; otherwise no row is refocused.
        if (user->Id() == chosen && user->CardNbr() == m_cardNbr) {
            m_grid->focusRow(row);
            break;
        }
    }
}
