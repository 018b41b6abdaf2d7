#pragma once

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"

#include <QList>
#include <QPointer>

// A parent row that the database deactivated instead of deleting (status 4) is kept
// with its children: after the commit it is no longer marked deleted but inactive,
// and the children lose the delete marks the parent's delete gave them.
template<typename Parent, typename Children>
void KeepDeactivated(Parent &parent, Children &children, TDbTransaction &tx)
{
    QPointer<Parent> p(&parent);
    QList<QPointer<TItemDBBase>> kept;
    for (auto *child : children)
        if (child->IsDeleted())
            kept.append(child);
    tx.AfterCommit([p, kept]() {
        if (p) {
            p->SetIsDeleted(false);
            p->SetIsActive(false);
            p->SetIsModified(false);
        }
        // Rows written in this save are cleared by their own after-commit step; the
        // others (files and pictures rows of the value list) keep their flag.
        for (const auto &child : kept) {
            if (!child)
                continue;
            const bool modified = child->IsModified();
            child->SetIsDeleted(false);
            child->SetIsModified(modified);
        }
    });
}

// The message of a failed write of attribute positions: the general save error and,
// when known, the database's words.
inline QString OrderFailureMessage(const TResultRec &order)
{
    return order.Msg.isEmpty() ? strtxtTerminalCard_003 : strtxtTerminalCard_003 + QLatin1Char('\n') + order.Msg;
}
