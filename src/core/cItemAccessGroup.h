#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"

// The access levels (items of built-in dictionary 3).
namespace AccessLevel {
constexpr int None = 7;
constexpr int View = 8;
constexpr int OwnRows = 9;
constexpr int Full = 10;
} // namespace AccessLevel

// The rights (items of built-in dictionary 2).
namespace Right {
constexpr int Settings = 3;
constexpr int Dictionaries = 4;
constexpr int AccessRights = 5;
constexpr int Users = 6;
constexpr int Weighings = 43;
constexpr int Reports = 44;
constexpr int Elements = 45;
constexpr int ElementTypes = 46;
constexpr int WeighingTypes = 47;
constexpr int SeriesManagement = 48;
constexpr int WeighingSeries = 49;
constexpr int TerminalList = 50;
} // namespace Right

// A user's membership in a group. Name is the member's display name.
class TUserAccessGroup : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int IdUser READ IdUser WRITE SetIdUser)
    Q_PROPERTY(int IdGroup READ IdGroup WRITE SetIdGroup)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)

public:
    explicit TUserAccessGroup(QObject *parent = nullptr);

    int IdUser() const { return m_idUser; }
    int IdGroup() const { return m_idGroup; }
    bool IsActive() const { return m_isActive; }
    void SetIdUser(int value) { assign(m_idUser, value); }
    void SetIdGroup(int value) { assign(m_idGroup, value); }
    void SetIsActive(bool value) { assign(m_isActive, value); }

    void CopyFrom(const TUserAccessGroup &source);

private:
    int m_idUser = 0;
    int m_idGroup = 0;
    bool m_isActive = true;
};

// The level a group has for one right. Id 0: a default level that was never stored.
// Name is the right's name.
class TAccessType : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int IdStatus READ IdStatus WRITE SetIdStatus)
    Q_PROPERTY(int IdGroup READ IdGroup WRITE SetIdGroup)
    Q_PROPERTY(int IdRight READ IdRight WRITE SetIdRight)

public:
    explicit TAccessType(QObject *parent = nullptr);

    int IdStatus() const { return m_idStatus; }
    int IdGroup() const { return m_idGroup; }
    int IdRight() const { return m_idRight; }
    void SetIdStatus(int value) { assign(m_idStatus, value); }
    void SetIdGroup(int value) { assign(m_idGroup, value); }
    void SetIdRight(int value) { assign(m_idRight, value); }

    void CopyFrom(const TAccessType &source);

private:
    int m_idStatus = 0;
    int m_idGroup = 0;
    int m_idRight = 0;
};

// An access group: an item of built-in dictionary 1 with its members and one level per right.
class TAccessGroup : public TItemDBBase
{
    Q_OBJECT

public:
    // The built-in groups: every right without a stored row is full access for group 1.
    enum BuiltIn { DefaultGroup = 1, SecondGroup = 2 };

    explicit TAccessGroup(QObject *parent = nullptr);

    TObjectList<TUserAccessGroup> &UsersGroups() { return m_usersGroups; }
    const TObjectList<TUserAccessGroup> &UsersGroups() const { return m_usersGroups; }
    TObjectList<TAccessType> &AccessTypes() { return m_accessTypes; }
    const TObjectList<TAccessType> &AccessTypes() const { return m_accessTypes; }

    // Passes the id to the member rows (not to the access types).
    void SetID(int value) override;
    // Base fields and deep copies of both lists.
    void CopyFrom(const TAccessGroup &source);
    // Base fields only (a dictionary item becomes a group).
    void AssignBase(const TItemDBBase &source) { TItemDBBase::CopyFrom(source); }

private:
    TObjectList<TUserAccessGroup> m_usersGroups;
    TObjectList<TAccessType> m_accessTypes;
};
