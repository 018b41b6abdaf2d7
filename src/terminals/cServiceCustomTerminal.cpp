/*
 * Reads and writes one terminal's database rows and its port entries in the settings file. Loads
 * write straight into the terminal object and clear its modified flags. The three save methods run
 * inside the caller's transaction and defer id and flag changes to after-commit callbacks, which
 * QPointer keeps away from a terminal destroyed before the commit. The panel's lookups (item by
 * number, card holder, next action) each use only the first row returned. Card assignment runs in
 * a transaction of its own.
 */
#include "terminals/cServiceCustomTerminal.h"

#include "core/cItemUser.h"
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cItemLCD.h"
#include "weighing/cItemWeighting.h"

#include <QFileInfo>
#include <QPointer>

namespace {
const QString kClassName = QStringLiteral("TServiceCustomTerminal");

// A number outside the keypad's range reads as the lowest one.
int keypadNumber(int number)
{
    // Any stored number outside MinNumber..MaxNumber loads as MinNumber, so two such items both
    // end up with the same number.
    return number < TTerminalGroupItem::MinNumber || number > TTerminalGroupItem::MaxNumber
               ? TTerminalGroupItem::MinNumber
               : number;
}

// A write in the terminal's save: the save's transaction has to be running.
const TWriteLog kJoinedLog{kClassName, true, true, QStringLiteral("The transaction of this save has already ended.")};
// A card assignment: a transaction that cannot start has already been logged.
const TWriteLog kCardLog{kClassName, false, true};
} // namespace

QString TServiceCustomTerminal::PortPath(int idTerminal, const QString &key)
{
    // For example, PortPath(7, "PORT_COM_READER") gives "TERMINALS/ID_7/PORT_COM_READER".
    return QStringLiteral("TERMINALS/") + QStringLiteral("ID_%1").arg(idTerminal) + QLatin1Char('/') + key;
}

bool TServiceCustomTerminal::SettingsFileExists() const
{
    // The empty name is checked first, so an unset path never reaches the file lookup.
    return !SettingsFileName.isEmpty() && QFileInfo::exists(SettingsFileName);
}

bool TServiceCustomTerminal::LoadTerminal(TCustomTerminal &terminal)
{
    bool found = false;
    int idTerminal = terminal.Id();
    // Only the first configuration row is used. It copies the weighing type, start text,
    // backlight, scale and configuration id into the terminal, sets found, and may replace
    // idTerminal with the row's ID_TERMINAL.
    const auto readConfig = [&](int idScale, int idTerm) {
        bool first = true;
        TServiceDb::Read(QStringLiteral("TERM_CONFIG_SELECT_LIST"),
                         TDbParams{{"ID_SCALE_IN", idScale}, {"ID_TERMINAL_IN", idTerm}},
                         [&](const QSqlRecord &row) {
                             if (!first)
                                 return;
                             first = false;
                             found = true;
                             idTerminal = DbValue::toInt(row, "ID_TERMINAL", idTerminal);
                             terminal.SetIdWeighingType(DbValue::toInt(row, "ID_WEIGHING_TYPE"));
                             terminal.SetStartText(DbValue::toString(row, "START_TEXT"));
                             terminal.SetBacklight(DbValue::toInt(row, "BACKLIGHT"));
                             terminal.SetIdScale(DbValue::toInt(row, "ID_SCALE"));
                             terminal.IdConfig = DbValue::toInt(row, "ID");
                             terminal.ConfigModified = false;
                         });
    };
    // Known only by its scale: the configuration names the terminal.
    if (idTerminal <= 0) {
        // The scale-only lookup passes ID_TERMINAL_IN 0. If it yields no terminal id, the result
        // is false even though configuration fields may already have been copied into the
        // terminal.
        readConfig(terminal.IdScale(), 0);
        if (idTerminal <= 0)
            return false;
    }
    bool first = true;
    // Inactive rows are included, and only the first row is used.
    TServiceDb::Read(QStringLiteral("TERMINAL_SELECT_LIST"),
                     TDbParams{{"ID_TERMINAL", idTerminal}, {"ONLY_ACTIVE", false}}, [&](const QSqlRecord &row) {
                         if (!first)
                             return;
                         first = false;
                         found = true;
                         terminal.LoadFromQuery(row, true);
                         terminal.SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                     });
    // This second configuration read runs only while IdConfig is still 0. That happens when the
    // terminal arrived with its own Id, or when the scale-only read found no row with an id.
    if (terminal.Id() > 0 && terminal.IdConfig == 0)
        readConfig(terminal.IdScale(), terminal.Id());
    // Modified flags are cleared only when a row was found; otherwise the terminal keeps its
    // flags.
    if (found)
        terminal.SetIsModified(false);
    return found;
}

bool TServiceCustomTerminal::LoadPorts(TCustomTerminal &terminal)
{
    // Without the file the port names are left as they were, and the result is false.
    if (!SettingsFileExists())
        return false;
    try {
        TIniXml ini(SettingsFileName);
        // The keys are built from the terminal's current Id, so a terminal known only by its scale
        // needs LoadTerminal first.
        terminal.SetPortComTerminal(ini.ReadString(PortPath(terminal.Id(), QStringLiteral("PORT_COM_TERMINAL"))));
        terminal.SetPortComReader(ini.ReadString(PortPath(terminal.Id(), QStringLiteral("PORT_COM_READER"))));
    } catch (const TException &e) {
        ExceptionSink::report(e, kClassName);
        return false;
    }
    // PortsModified is cleared only after both reads got through without an exception.
    terminal.PortsModified = false;
    return true;
}

bool TServiceCustomTerminal::LoadGroups(TCustomTerminal &terminal)
{
    TObjectList<TTerminalGroup> &groups = terminal.Groups();
    // The lists are emptied first, so a reload replaces the lists rather than adding to them.
    groups.Clear();
    // ok starts with the result of the list read. Each value read is ANDed in after it runs, so
    // every group is still read while one failure turns the whole result false.
    bool ok = TServiceDb::Read(QStringLiteral("TERM_ATTR_TYPE_SELECT_LIST"),
                               TDbParams{{"ID_TERMINAL", terminal.Id()}, {"ID_WEIGHING_TYPE", terminal.IdWeighingType()}},
                               [&groups](const QSqlRecord &row) {
                                   auto group = std::make_unique<TTerminalGroup>();
                                   group->LoadFromQuery(row, true);
                                   group->SetTermIsActive(DbValue::toBool(row, "TERM_IS_ACTIVE"));
                                   group->SetTermIsList(DbValue::toBool(row, "TERM_IS_LIST"));
                                   group->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
                                   group->SetTermMask(quint8(DbValue::toInt(row, "TERM_MASK")));
                                   group->SetIsModified(false);
                                   groups.Add(std::move(group));
                               });
    // One value query per group, keyed by the group's attribute type and its own id.
    for (TTerminalGroup *group : groups) {
        ok = TServiceDb::Read(QStringLiteral("TERM_ATTR_TYPE_VALUES_SELECT"),
                              TDbParams{{"ID_ATTRIBUTE_TYPE_IN", group->IdAttributeType()},
                                        {"ID_TERMINAL_GROUP_IN", group->Id()}},
                              [group](const QSqlRecord &row) {
                                  auto item = std::make_unique<TTerminalGroupItem>();
                                  item->LoadFromQuery(row, true);
                                  item->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                                  item->SetIdItem(DbValue::toInt(row, "ID_ITEM"));
                                  item->SetTermIsActive(DbValue::toBool(row, "TERM_IS_ACTIVE"));
                                  item->SetTermName(DbValue::toString(row, "TERM_NAME"));
                                  item->SetIdTerminalGroup(DbValue::toInt(row, "ID_TERMINAL_GROUP"));
                                  item->SetNumber(keypadNumber(DbValue::toInt(row, "NUMBER")));
                                  item->SetIsModified(false);
                                  group->Items().Add(std::move(item));
                              })
             && ok;
    }
    return ok;
}

bool TServiceCustomTerminal::FindItemByNumber(int number, int idTerminal, TItemLCD &item)
{
    bool found = false;
    // Only the first row is copied; with no row the item stays exactly as passed in.
    TServiceDb::Read(QStringLiteral("TERM_ITEMS_SELECT"), TDbParams{{"NUMBER_IN", number}, {"ID_TERMINAL", idTerminal}},
                     [&](const QSqlRecord &row) {
                         if (found)
                             return;
                         found = true;
                         item.LoadFromQuery(row, true);
                         item.IsActive = DbValue::toBool(row, "IS_ACTIVE");
                         item.Number = DbValue::toInt(row, "NUMBER");
                         item.DataType = DbValue::toInt(row, "DATA_TYPE");
                     });
    return found;
}

bool TServiceCustomTerminal::FindCardUser(int idTerminal, const QString &cardNbr, TCardUser &user)
{
    bool found = false;
    TServiceDb::Read(QStringLiteral("TERMINAL_CARDS_SELECT"),
                     TDbParams{{"ID_TERMINAL", idTerminal}, {"CARD_NBR_IN", cardNbr}}, [&](const QSqlRecord &row) {
                         if (found)
                             return;
                         found = true;
                         user.LoadFromQuery(row, true);
                         user.SetFirstName(DbValue::toString(row, "FIRST_NAME"));
                         user.SetSurname(DbValue::toString(row, "SURNAME"));
                         user.SetLogin(DbValue::toString(row, "LOGIN"));
                         user.SetIsEnabled(DbValue::toBool(row, "IS_ENABLED"));
                         user.SetIdCardUser(DbValue::toInt(row, "ID_CARD_USER"));
                         // The card number is taken from the argument, not from the row.
                         user.SetCardNbr(cardNbr);
                         user.SetIsModified(false);
                     });
    return found;
}

int TServiceCustomTerminal::CheckAction(TWeighting &weighing, const TCardUser &user)
{
    int action = 0;
    bool first = true;
    const bool read = TServiceDb::Read(QStringLiteral("TERMINAL_CHECK_ACTION"),
                                       TDbParams{{"ID_WEIGHTING_TYPE", weighing.IdWeightingType()}, {"ID_USER", user.Id()}},
                                       [&](const QSqlRecord &row) {
                                           if (!first)
                                               return;
                                           first = false;
                                           const QVariant net = row.value(QStringLiteral("VALUE_NET"));
                                           const QVariant gross = row.value(QStringLiteral("VALUE_GROSS"));
                                           // Both values null gives 1, and any non-zero value also
                                           // gives 1. Otherwise at least one value is present and
                                           // every present value is 0, which gives 2 and takes the
                                           // weighing's id and tare. For example, net 0 with gross
                                           // null gives 2, and net 0 with gross 12.5 gives 1.
                                           if (net.isNull() && gross.isNull())
                                               action = 1;
                                           else if ((!net.isNull() && net.toDouble() != 0)
                                                    || (!gross.isNull() && gross.toDouble() != 0))
                                               action = 1;
                                           else {
                                               action = 2;
                                               weighing.SetID(DbValue::toInt(row, "ID_WEIGHING"));
                                               weighing.SetValueTare(DbValue::toDouble(row, "VALUE_TARE"));
                                           }
                                       });
    // A failed read answers 0 whatever the row set, and a read with no rows also leaves 0.
    return read ? action : 0;
}

TResultRec TServiceCustomTerminal::SaveTerminal(TCustomTerminal &terminal, TDbTransaction &tx)
{
    TDbParams params;
    // Only the name and the active flag are sent. A refused duplicate is worded with
    // strtxtServiceTerminal001, using the trimmed name as its argument.
    params.addText(QStringLiteral("NAME"), terminal.Name()).add(QStringLiteral("IS_ACTIVE"), terminal.IsActive());
    TWriteRules rules;
    rules.Accepted = {toInt(TDbStatus::Inserted), toInt(TDbStatus::Updated), toInt(TDbStatus::Deactivated)};
    rules.Duplicate = strtxtServiceTerminal001;
    rules.DuplicateArg = terminal.Name().trimmed();
    TResultRec result = TServiceDb::WriteItem(terminal, QStringLiteral("TERMINAL_INSERT_UPDATE"), params, &tx, rules);
    // The database turned the write into a deactivation. The object's active flag follows only
    // after the commit, so a rollback leaves it active.
    if (result.Success && result.Code == toInt(TDbStatus::Deactivated)) {
        QPointer<TCustomTerminal> target(&terminal);
        tx.AfterCommit([target] {
            if (target)
                target->SetIsActive(false);
        });
    }
    return result;
}

TResultRec TServiceCustomTerminal::SaveConfig(TCustomTerminal &terminal, TDbTransaction &tx)
{
    TResultRec result;
    // The write joins the caller's transaction under kJoinedLog, and Success is set only when
    // Write returns true.
    const bool saved = TServiceDb::Write(result, &tx, kJoinedLog, [&](TDbTransaction &t) {
        TDbParams params;
        // ID is the current IdConfig. An Inserted answer carries NEW_ID, which becomes IdConfig
        // after the commit.
        params.add(QStringLiteral("ID"), terminal.IdConfig)
            .add(QStringLiteral("ID_TERMINAL"), t.IdOf(&terminal))
            .addRef(QStringLiteral("ID_SCALE"), terminal.IdScale())
            .addRef(QStringLiteral("ID_WEIGHING_TYPE"), terminal.IdWeighingType())
            .add(QStringLiteral("BACKLIGHT"), terminal.Backlight())
            .add(QStringLiteral("START_TEXT"), terminal.StartText())
            .add(QStringLiteral("ID_USER"), TServiceDb::CurrentUserId())
            .add(QStringLiteral("IS_DELETED"), false);
        const QSqlRecord out = TServiceDb::Execute(QStringLiteral("TERM_CONFIG_INSERT_UPDATE"), params, &t);
        const int status = out.value(QStringLiteral("STATUS")).toInt();
        // Code holds the raw status for every answer except a duplicate, where it is replaced by
        // the configuration id.
        result.Code = status;
        QPointer<TCustomTerminal> target(&terminal);
        switch (status) {
        case toInt(TDbStatus::Inserted): {
            const int newId = out.value(QStringLiteral("NEW_ID")).toInt();
            // The new id reaches the terminal only after the commit. After a rollback IdConfig
            // keeps its old value, so the next save sends the same id again.
            t.AfterCommit([target, newId] {
                if (target) {
                    target->IdConfig = newId;
                    target->ConfigModified = false;
                }
            });
            break;
        }
        case toInt(TDbStatus::Updated):
            t.AfterCommit([target] {
                if (target)
                    target->ConfigModified = false;
            });
            break;
        case toInt(TDbStatus::Deactivated):
            result.Info = strtxtDeactivationMessage001;
            t.AfterCommit([target] {
                if (target) {
                    target->SetIsActive(false);
                    target->ConfigModified = false;
                }
            });
            break;
        // Duplicate and unknown answers throw before any after-commit callback is queued, so the
        // terminal keeps its flags.
        case toInt(TDbStatus::Duplicate):
            result.Code = terminal.IdConfig;
            throw TException(strtxtServiceTerminal002, QStringLiteral("EDuplicate"));
        default:
            throw TException(QStringLiteral("The database did not save the configuration of terminal \"%1\": "
                                            "TERM_CONFIG_INSERT_UPDATE answered the unknown status %2.")
                                 .arg(terminal.Name())
                                 .arg(status),
                             QStringLiteral("EDatabaseStatus"));
        }
        return true;
    });
    if (saved)
        result.Success = true;
    return result;
}

TResultRec TServiceCustomTerminal::SaveLists(TCustomTerminal &terminal, TDbTransaction &tx)
{
    // Only the documented answers count as written; anything else ends the save, so that
    // no list is believed stored that is not.
    TWriteRules rules;
    // Done is accepted here where SaveTerminal accepts Deactivated, and any other status ends the
    // save.
    rules.Accepted = {toInt(TDbStatus::Inserted), toInt(TDbStatus::Updated), toInt(TDbStatus::Done)};
    rules.Duplicate = QStringLiteral("The database refused to save \"%s\" of the terminal.");
    TResultRec result;
    // Success starts true, so a terminal without lists saves successfully.
    result.Success = true;
    for (TTerminalGroup *group : terminal.Groups()) {
        // A row with Id 0 has never been stored, so it is flagged modified whatever its edit
        // state.
        if (group->Id() == 0)
            group->SetIsModified(true);
        TDbParams params;
        params.add(QStringLiteral("ID_TERMINAL"), tx.IdOf(&terminal))
            .add(QStringLiteral("IS_LIST"), group->TermIsList())
            .add(QStringLiteral("IS_ACTIVE"), group->TermIsActive())
            .addRef(QStringLiteral("ID_WEIGHING_TYPE"), terminal.IdWeighingType())
            .add(QStringLiteral("ID_ATTRIBUTE_TYPE"), group->IdAttributeType())
            .add(QStringLiteral("MASK"), int(group->TermMask()));
        // The first refused list or item returns at once. Later lists and items are not written,
        // and the caller's transaction is rolled back.
        result = TServiceDb::WriteItem(*group, QStringLiteral("TERM_GROUP_INSERT_UPDATE"), params, &tx, rules);
        if (!result.Success)
            return result;
        for (TTerminalGroupItem *item : group->Items()) {
            if (item->Id() == 0)
                item->SetIsModified(true);
            TDbParams itemParams;
            // The name is trimmed and cut to TermNameLength, the same length the panel's product
            // record takes from it.
            itemParams.add(QStringLiteral("ITEM_NAME"), item->TermName().trimmed().left(TTerminalGroupItem::TermNameLength))
                .add(QStringLiteral("IS_ACTIVE"), item->TermIsActive())
                .add(QStringLiteral("NUMBER"), item->Number())
                .add(QStringLiteral("ID_TERMINAL_GROUP"), tx.IdOf(group))
                .add(QStringLiteral("ID_ITEM"), item->IdItem());
            result = TServiceDb::WriteItem(*item, QStringLiteral("TERM_ITEMS_INSERT_UPDATE"), itemParams, &tx, rules);
            if (!result.Success)
                return result;
        }
    }
    return result;
}

TResultRec TServiceCustomTerminal::SaveCard(int assignmentId, int idCardUser, int idTerminal, const QString &cardNbr)
{
    TResultRec result;
    // Without a connection a default result comes back and no transaction is started.
    if (!TServiceDb::IsConnected())
        return result;
    int status = 0;
    // A null transaction makes the write run in its own transaction, under kCardLog.
    const bool stored = TServiceDb::Write(result, nullptr, kCardLog, [&](TDbTransaction &tx) {
        TDbParams params;
        params.add(QStringLiteral("ID"), assignmentId)
            .add(QStringLiteral("ID_CARD_USER"), idCardUser)
            .add(QStringLiteral("ID_TERMINAL"), idTerminal)
            .add(QStringLiteral("CARD_NBR"), cardNbr)
            .add(QStringLiteral("ID_USER"), TServiceDb::CurrentUserId())
            .add(QStringLiteral("IS_DELETED"), false);
        const QSqlRecord out = TServiceDb::Execute(QStringLiteral("TERMINAL_CARDS_INSERT_UPDATE"), params, &tx);
        status = out.value(QStringLiteral("STATUS")).toInt();
        result.Code = status;
        // Refused: nothing is kept and the window words the failure.
        return status == toInt(TDbStatus::Inserted) || status == toInt(TDbStatus::Updated)
            || status == toInt(TDbStatus::Deactivated);
    });
    // A refused status leaves Success false, with Code still holding the status for the window to
    // word.
    if (!stored)
        return result;
    if (status == toInt(TDbStatus::Deactivated))
        result.Info = strtxtDeactivationMessage001;
    result.Success = true;
    return result;
}

// Each call opens the settings file again, writes one key and saves. PortsModified is cleared
// after any single successful write.
bool TServiceCustomTerminal::writePort(TCustomTerminal &terminal, const QString &key, const QString &value)
{
    try {
        TIniXml ini(SettingsFileName);
        ini.WriteString(PortPath(terminal.Id(), key), value);
        // A failed save is not thrown, so it is reported here with the file's own error text.
        if (!ini.Save()) {
            ExceptionSink::report(ini.ErrorString(), QStringLiteral("EWriteError"), kClassName);
            return false;
        }
    } catch (const TException &e) {
        ExceptionSink::report(e, kClassName);
        return false;
    }
    terminal.PortsModified = false;
    return true;
}

bool TServiceCustomTerminal::SavePanelPort(TCustomTerminal &terminal)
{
    return writePort(terminal, QStringLiteral("PORT_COM_TERMINAL"), terminal.PortComTerminal());
}

bool TServiceCustomTerminal::SaveReaderPort(TCustomTerminal &terminal)
{
    return writePort(terminal, QStringLiteral("PORT_COM_READER"), terminal.PortComReader());
}
