/*
 * Copying and resetting of users: the card user's copy adds card fields to the user copy, and the
 * simple user takes a user's base fields and composed name.
 */
#include "core/cItemUser.h"

TUser::TUser(QObject *parent) : TItemDBBase(parent)
{
}

QString TUser::Name() const
{
    // Example: surname "A" and first name "B" give "A B"; with empty parts the blank between them
    // stays.
    return QStringLiteral("%1 %2").arg(m_surname, m_firstName);
}

void TUser::CopyFrom(const TUser &source)
{
    TItemDBBase::CopyFrom(source);
    m_firstName = source.m_firstName;
    m_surname = source.m_surname;
    m_isEnabled = source.m_isEnabled;
    m_login = source.m_login;
    m_password = source.m_password;
}

TCardUser::TCardUser(QObject *parent) : TUser(parent)
{
}

void TCardUser::Clear()
{
    SetFirstName(QString());
    SetSurname(QString());
    SetLogin(QString());
    SetPassword(QString());
    SetCardNbr(QString());
    SetIsEnabled(true);
    SetID(0);
    SetIsDeleted(false);
    SetIdCardUser(0);
    SetCreationDate(QDateTime());
    SetEditDate(QDateTime());
    SetIdAuthor(0);
    SetIdEditor(0);
    // Cleared last, after every setter above has run, so the reset object ends unmodified.
    SetIsModified(false);
}

void TCardUser::CopyFrom(const TCardUser &source)
{
    TUser::CopyFrom(source);
    m_idCardUser = source.m_idCardUser;
    m_cardNbr = source.m_cardNbr;
}

TUserSimple::TUserSimple(QObject *parent) : TItemDBBase(parent)
{
}

void TUserSimple::AssignUser(const TUser &user)
{
    TItemDBBase::CopyFrom(user);
    m_isEnabled = user.IsEnabled();
    SetName(user.Name());
    // Set after SetName, so the flag ends as the user's whatever SetName did to it.
    SetIsModified(user.IsModified());
}

void TUserSimple::CopyFrom(const TUserSimple &source)
{
    TItemDBBase::CopyFrom(source);
    m_isEnabled = source.m_isEnabled;
}
