#pragma once

#include "core/uItemDbBase.h"

#include <QString>

class TCardUser;
class TCustomTerminal;
class TDbTransaction;
class TItemLCD;
class TWeighting;

// Database and settings-file access for one terminal: its row, configuration, lists,
// the lookups of the panel (typed number, card, next step) and card assignment.
class TServiceCustomTerminal
{
public:
    QString SettingsFileName;

    // The terminal row and its configuration. A terminal known only by its scale (Id 0)
    // is found through the configuration that names that scale. True when a row was found.
    bool LoadTerminal(TCustomTerminal &terminal);
    // The two port names of the settings file; false when the file does not exist.
    bool LoadPorts(TCustomTerminal &terminal);
    // Every list of the terminal's weighing type with every value (Groups emptied first).
    bool LoadGroups(TCustomTerminal &terminal);
    // The item a number stands for on the terminal; false (item unchanged) when none.
    bool FindItemByNumber(int number, int idTerminal, TItemLCD &item);
    // The holder of a card on the terminal; false (user unchanged) when none.
    bool FindCardUser(int idTerminal, const QString &cardNbr, TCardUser &user);
    // 0 nothing to do, 1 a new weighing (tare step), 2 the weighing step of the open
    // weighing whose id and tare the weighing takes.
    int CheckAction(TWeighting &weighing, const TCardUser &user);

    // Writes of the save sequence, all inside the caller's transaction; a failure rolls
    // it back. Ids and flags reach the terminal after the commit.
    TResultRec SaveTerminal(TCustomTerminal &terminal, TDbTransaction &tx);
    TResultRec SaveConfig(TCustomTerminal &terminal, TDbTransaction &tx);
    TResultRec SaveLists(TCustomTerminal &terminal, TDbTransaction &tx);
    // A card given to a user (assignmentId 0: a new card), in its own transaction.
    TResultRec SaveCard(int assignmentId, int idCardUser, int idTerminal, const QString &cardNbr);

    // The terminal's port keys of the settings file; each clears PortsModified.
    bool SavePanelPort(TCustomTerminal &terminal);
    bool SaveReaderPort(TCustomTerminal &terminal);
    bool SettingsFileExists() const;

    // "TERMINALS/ID_<id>/<key>"
    static QString PortPath(int idTerminal, const QString &key);

private:
    bool writePort(TCustomTerminal &terminal, const QString &key, const QString &value);
};
