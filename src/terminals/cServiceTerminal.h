#pragma once

#include "core/cItemUser.h"
#include "core/uObjectList.h"
#include "terminals/cItemTerminal.h"

// Reads of the terminal list and of a terminal's card holders. Nothing is read without a
// connection; errors go to the exception log.
class TServiceTerminal
{
public:
    // TERMINAL_USER_SELECT: the list is emptied first.
    bool LoadCardUsers(int idTerminal, TObjectList<TCardUser> &list);
    // TERMINAL_SELECT_LIST: the list is emptied first.
    bool LoadList(int idTerminal, bool onlyActive, TObjectList<TItemTerminal> &list);
};
