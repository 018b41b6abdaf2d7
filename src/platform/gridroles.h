#pragma once

#include <Qt>

// Model roles that grid views read besides Qt's own: the state of a row (for the
// deleted and modified row styles) and the row's id and author (for edit checks).
namespace GridRole {
enum : int {
    RowState = Qt::UserRole + 1,
    RowId,
    RowAuthor,
};
enum RowStateValue : int { Normal = 0, Modified = 1, Deleted = 2 };
} // namespace GridRole
