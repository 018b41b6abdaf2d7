#pragma once

#include "core/uFrmResource.h"

#include <QString>
#include <QVariant>

#include <functional>

class TDataSourceBase;
struct TResultRec;

// The checks every manager makes before it marks a row of a list deleted: the row
// exists, it is not a built-in row (ids 1-300), and the logged-in user may change rows
// of its author under the right. A refusal leaves the row as it was and answers Msg
// (Code: the row); otherwise the source marks the row deleted and Success is set.
// Made where it is used: the texts are read in the active language then.
//
//   TDeleteGuard{.Right = Right::Users, .BuiltInMessage = strtxtManagerUsers001}.Run(result, source, row);
struct TDeleteGuard
{
    int Right = 0;
    // The refusal for a built-in row.
    QString BuiltInMessage;
    // The refusal when the row does not exist; empty: refused without a message.
    QString MissingMessage = strtxtDeleteMessage001;

    // owner: whose rows the user must be allowed to change; an invalid QVariant means
    // the row's own author (a member row goes by its group's author).
    bool Run(TResultRec &result, TDataSourceBase *source, int row, const QVariant &owner = QVariant()) const;

    // Whether the logged-in user may change rows of that owner under a right. The access
    // groups manager, which sits above the managers using this guard, answers it while it
    // lives; without an answer no row is deleted.
    static void SetAccessCheck(std::function<bool(const QVariant &owner, int right)> check);
};
