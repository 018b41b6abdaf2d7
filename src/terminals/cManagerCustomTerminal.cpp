/*
 * Runs the terminal operations of the configuration window over its m_service member: load,
 * validate, save, port settings, card assignment and the check of what can be sent to the panel.
 * Results come back in a TResultRec that most methods first reset with InitResult. Save writes the
 * terminal, its configuration and its lists in one database transaction, and writes the panel port
 * to the settings file only after the commit. PrepareSendData copies the active lists and items
 * into SendGroups and stops at the first broken rule, leaving SendGroups empty.
 */
#include "terminals/cManagerCustomTerminal.h"

#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"
#include "terminals/cDataSourceTerminalGroups.h"
#include "terminals/cItemCustomTerminal.h"

#include <QSet>

TManagerCustomTerminal::TManagerCustomTerminal()
{
    // The settings file name is taken now and kept in step through FileNameChanged, so the service
    // always works with the current file.
    TManagerSettings *settings = TManagerSettings::GetInstance();
    SetSettingsFileName(settings->FileName());
    connect(settings, &TManagerSettings::FileNameChanged, this, &TManagerCustomTerminal::SetSettingsFileName);
}

TManagerCustomTerminal::~TManagerCustomTerminal() = default;

void TManagerCustomTerminal::SetSettingsFileName(const QString &path)
{
    m_service.SettingsFileName = path;
}

void TManagerCustomTerminal::LoadTerminal(TCustomTerminal &terminal, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // A terminal with neither an id nor a scale id has nothing to load; this counts as success.
    if (terminal.Id() <= 0 && terminal.IdScale() <= 0) {
        result.Success = true;
        return;
    }
    result.Success = m_service.LoadTerminal(terminal);
    // Ports are read only when the terminal itself loaded.
    if (result.Success)
        m_service.LoadPorts(terminal);
}

void TManagerCustomTerminal::LoadGroups(TCustomTerminal &terminal)
{
    // Views bound to the lists never see them half refilled.
    TDataSourceBase::ResetScope items(terminal.GetGroupItemsSource());
    // The items scope opens first, so it closes last, after the lists scope has ended.
    TDataSourceBase::ResetScope groups(terminal.GroupsSource());
    m_service.LoadGroups(terminal);
}

void TManagerCustomTerminal::Validate(const TCustomTerminal &terminal, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // The only rule: the name must hold more than whitespace.
    if (terminal.Name().trimmed().isEmpty()) {
        result.Msg = strtxtManagerCustomTerminal_001;
        return;
    }
    result.Success = true;
}

void TManagerCustomTerminal::Save(TCustomTerminal &terminal, TResultRec &result)
{
    Validate(terminal, result);
    if (!result.Success)
        return;
    // The validation result is dropped; when the database is not connected, a fresh TResultRec is
    // returned as it is.
    result = TResultRec();
    if (!TServiceDb::IsConnected())
        return;
    TDbTransaction tx;
    // A transaction that failed to start is reported to ExceptionSink, and its error text is
    // returned.
    if (!tx.IsActive()) {
        result.Msg = tx.ErrorString();
        ExceptionSink::report(result.Msg, QStringLiteral("EIBNativeException"), QStringLiteral("TManagerCustomTerminal"));
        return;
    }
    // A new terminal (Id 0) is marked modified before SaveTerminal.
    if (terminal.Id() == 0)
        terminal.SetIsModified(true);
    QString info;
    result = m_service.SaveTerminal(terminal, tx);
    if (!result.Success)
        return;
    // The deactivation notice is kept aside because each later save overwrites result; it is put
    // into Info only at the end.
    if (result.Code == toInt(TDbStatus::Deactivated))
        info = strtxtDeactivationMessage001;
    // Configuration is written only when a configuration setter changed a value; the lists always
    // go to SaveLists.
    if (terminal.ConfigModified) {
        result = m_service.SaveConfig(terminal, tx);
        if (!result.Success)
            return;
    }
    result = m_service.SaveLists(terminal, tx);
    if (!result.Success)
        return;
    // A failed commit is reported to ExceptionSink, like a failed start.
    if (!tx.Commit()) {
        result.Success = false;
        result.Msg = tx.ErrorString();
        ExceptionSink::report(result.Msg, QStringLiteral("EIBNativeException"), QStringLiteral("TManagerCustomTerminal"));
        return;
    }
    // The panel port goes to the settings file only after a successful commit and only when the
    // file exists; the result of that write is not checked.
    if (terminal.PortsModified && m_service.SettingsFileExists())
        m_service.SavePanelPort(terminal);
    result.Success = true;
    result.Info = info;
}

void TManagerCustomTerminal::SaveReaderPort(TCustomTerminal &terminal, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // Having nothing to do counts as success: either there is no settings file or the ports are
    // unchanged.
    if (!m_service.SettingsFileExists() || !terminal.PortsModified) {
        result.Success = true;
        return;
    }
    result.Success = m_service.SaveReaderPort(terminal);
}

bool TManagerCustomTerminal::FindItemByNumber(int idTerminal, int number, TItemLCD &item)
{
    // The service takes the number before the terminal id.
    return m_service.FindItemByNumber(number, idTerminal, item);
}

bool TManagerCustomTerminal::FindCardUser(int idTerminal, const QString &cardNbr, TCardUser &user)
{
    return m_service.FindCardUser(idTerminal, cardNbr, user);
}

int TManagerCustomTerminal::CheckAction(TWeighting &weighing, const TCardUser &user)
{
    return m_service.CheckAction(weighing, user);
}

void TManagerCustomTerminal::AssignCard(int assignmentId, int idUser, TResultRec &result,
                                        const TCustomTerminal &terminal, const QString &cardNbr)
{
    THelpFunctions::InitResult(result);
    // Checks run in order: a user must be chosen, then the card number must hold more than
    // whitespace; only then does the service save the card.
    if (idUser == 0) {
        result.Msg = strtxtTerminalCard_001;
        return;
    }
    if (cardNbr.trimmed().isEmpty()) {
        result.Msg = strtxtTerminalCard_004;
        return;
    }
    result = m_service.SaveCard(assignmentId, idUser, terminal.Id(), cardNbr);
}

void TManagerCustomTerminal::PrepareSendData(TCustomTerminal &terminal, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    TObjectList<TTerminalGroup> &send = terminal.SendGroups();
    // SendGroups is emptied at the start and on every failure, so it holds data only after
    // success.
    send.Clear();
    // Sending needs a panel port.
    if (terminal.PortComTerminal().trimmed().isEmpty()) {
        result.Msg = strtxtManagerCustomTerminal_002;
        return;
    }
    QSet<int> numbers;
    int taken = 0;
    int counted = 0;
    for (int position = 0; position < terminal.Groups().Count(); ++position) {
        TTerminalGroup *group = terminal.Groups().At(position);
        if (!group->TermIsActive())
            continue;
        ++counted;
        // Only active lists are counted; the first one past MaxSendLists fails, and its position
        // in Groups is returned in Code.
        if (counted > MaxSendLists) {
            result.Msg = strtxtManagerCustomTerminal_007;
            result.Code = position;
            send.Clear();
            return;
        }
        // The mask comes from the active-list count, so the first active list gets BitMask(1). It
        // is stored on both the original and the copy.
        const quint8 mask = THelpFunctions::BitMask(counted);
        group->SetTermMask(mask);
        auto copy = std::make_unique<TTerminalGroup>();
        copy->CopyFrom(*group, false);
        copy->SetTermMask(mask);
        TTerminalGroup *target = send.At(send.Add(std::move(copy)));
        for (int row = 0; row < group->Items().Count(); ++row) {
            const TTerminalGroupItem *item = group->Items().At(row);
            if (!item->TermIsActive())
                continue;
            QString message;
            // Checks run in order: the item limit across all lists, a blank panel name, a number
            // outside 100..999, and a number already used in any earlier list. The first failure
            // wins, with the item's row in its own list returned in Code. Example: two items
            // numbered 105 in different lists make the second one fail as a duplicate.
            if (taken >= MaxSendItems)
                message = strtxtManagerCustomTerminal_006;
            else if (item->TermName().trimmed().isEmpty())
                message = strtxtManagerCustomTerminal_003;
            else if (item->Number() < TTerminalGroupItem::MinNumber || item->Number() > TTerminalGroupItem::MaxNumber)
                message = strtxtManagerCustomTerminal_004;
            else if (numbers.contains(item->Number()))
                message = strtxtManagerCustomTerminal_005;
            if (!message.isEmpty()) {
                result.Msg = message;
                result.Code = row;
                send.Clear();
                return;
            }
            auto itemCopy = std::make_unique<TTerminalGroupItem>();
            itemCopy->CopyFrom(*item);
            target->Items().Add(std::move(itemCopy));
            numbers.insert(item->Number());
            ++taken;
        }
    }
    // On success, Code is the number of items taken across all lists.
    result.Success = true;
    result.Code = taken;
}
