#pragma once

#include "core/uObjectList.h"

#include <memory>
#include <vector>

// Moves the item at from to the position to: the list is refilled with copies in the
// new order, so the moved object itself (and every other) is replaced. False when
// either index is outside the list.
template<typename T>
bool MoveListItem(TObjectList<T> &list, int from, int to)
{
    if (from < 0 || to < 0 || from >= list.Count() || to >= list.Count() || from == to)
        return false;
    std::vector<std::unique_ptr<T>> copies;
    for (const T *item : list) {
        auto copy = std::make_unique<T>();
        copy->CopyFrom(*item);
        copies.push_back(std::move(copy));
    }
    auto moved = std::move(copies[size_t(from)]);
    copies.erase(copies.begin() + from);
    copies.insert(copies.begin() + to, std::move(moved));
    list.Clear();
    for (auto &copy : copies)
        list.Add(std::move(copy));
    return true;
}
