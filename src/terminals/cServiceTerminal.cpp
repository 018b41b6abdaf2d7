/*
 * Reads terminal rows and a terminal's card holders into owned object lists. Each load empties its
 * list, builds one object per returned row, copies the extra columns, marks the object unmodified
 * and returns the read's success.
 */
#include "terminals/cServiceTerminal.h"

#include "core/uServiceDb.h"

bool TServiceTerminal::LoadCardUsers(int idTerminal, TObjectList<TCardUser> &list)
{
    // The list is emptied before the read, so after a failed read it holds no entries from before.
    list.Clear();
    return TServiceDb::Read(QStringLiteral("TERMINAL_USER_SELECT"), TDbParams{{"ID_TERMINAL", idTerminal}},
                            [&list](const QSqlRecord &row) {
                                auto user = std::make_unique<TCardUser>();
                                user->LoadFromQuery(row, true);
                                user->SetIdCardUser(DbValue::toInt(row, "ID_CARD_USER"));
                                user->SetFirstName(DbValue::toString(row, "FIRST_NAME"));
                                user->SetSurname(DbValue::toString(row, "SURNAME"));
                                user->SetIsEnabled(DbValue::toBool(row, "IS_ENABLED"));
                                user->SetLogin(DbValue::toString(row, "LOGIN"));
                                user->SetCardNbr(DbValue::toString(row, "CARD_NBR"));
                                // The flag is cleared after the columns are set, so copying them
                                // does not leave the user marked as edited.
                                user->SetIsModified(false);
                                list.Add(std::move(user));
                            });
}

bool TServiceTerminal::LoadList(int idTerminal, bool onlyActive, TObjectList<TItemTerminal> &list)
{
    list.Clear();
    // The custom-terminal service reads the same query but keeps only its first row. Here every
    // row becomes an entry, and ONLY_ACTIVE is passed through.
    return TServiceDb::Read(QStringLiteral("TERMINAL_SELECT_LIST"),
                            TDbParams{{"ID_TERMINAL", idTerminal}, {"ONLY_ACTIVE", onlyActive}},
                            [&list](const QSqlRecord &row) {
                                auto terminal = std::make_unique<TItemTerminal>();
                                terminal->LoadFromQuery(row, true);
                                terminal->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                                terminal->SetIsModified(false);
                                list.Add(std::move(terminal));
                            });
}
