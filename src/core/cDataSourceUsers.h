#pragma once

#include "core/cDataSourceBase.h"
#include "core/cItemUser.h"

// The users list of the users window: every column can be set but the author. The
// password column is write-only: views get a fixed mask, never the text or its length.
class TDataSourceUsers : public TListDataSource<TUser>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colSurname, colFirstName, colIsEnabled, colLogin, colPassword, colIsModified,
                    colIsDeleted, colIdAuthor };
    static const QString PasswordMask;

    explicit TDataSourceUsers(TObjectList<TUser> *list, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// The card holders of a terminal (list given by its owner); no append, no delete.
class TDataSourceCardUsers : public TListDataSource<TCardUser>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colSurname, colFirstName, colCardNbr, colIsEnabled };

    explicit TDataSourceCardUsers(TObjectList<TCardUser> *list, QObject *parent = nullptr);
};
