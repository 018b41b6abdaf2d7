/*
 * Defines the users grid, whose password column shows a fixed mask instead of the stored text. It
 * also defines the card holders grid, whose cells can be edited but whose rows cannot be added or
 * deleted.
 */
#include "core/cDataSourceUsers.h"

using K = TDataSourceBase::ColumnKind;

const QString TDataSourceUsers::PasswordMask = QStringLiteral("********");

TDataSourceUsers::TDataSourceUsers(TObjectList<TUser> *list, QObject *parent)
    : TListDataSource<TUser>(list,
                             {{"Id", K::Id},
                              {"Surname", K::Text},
                              {"FirstName", K::Text},
                              {"IsEnabled", K::Flag},
                              {"Login", K::Text},
                              {"Password", K::Text},
                              {"IsModified", K::Modified},
                              {"IsDeleted", K::Flag},
                              {"IdAuthor", K::ReadOnly}},
                             parent)
{
}

QVariant TDataSourceUsers::data(const QModelIndex &index, int role) const
{
    // Only display and edit of the password column are changed; CheckStateRole, RowStateRole and
    // the other columns fall through to the base model.
    if (index.isValid() && index.column() == colPassword && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const TUser *user = Item(index.row());
        if (!user)
            return QVariant();
        // An editor starts empty: typing sets a new password, nothing keeps the stored one.
        if (role == Qt::EditRole)
            return QString();
        // A stored user (Id 5) shows the mask even with an empty Password. A new user (Id 0) shows
        // it only once a password has been typed, and is blank otherwise.
        return user->Id() > 0 || !user->Password().isEmpty() ? PasswordMask : QString();
    }
    return TListDataSource<TUser>::data(index, role);
}

TDataSourceCardUsers::TDataSourceCardUsers(TObjectList<TCardUser> *list, QObject *parent)
    : TListDataSource<TCardUser>(list,
                                 {{"Id", K::Id},
                                  {"Surname", K::Text},
                                  {"FirstName", K::Text},
                                  {"CardNbr", K::Text},
                                  {"IsEnabled", K::Flag}},
                                 parent)
{
    // Rows come from the list's owner, so the grid can only edit the shown holders.
    SetCanAppend(false);
    SetCanDelete(false);
}
