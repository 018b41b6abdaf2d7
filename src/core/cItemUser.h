#pragma once

#include "core/uItemDbBase.h"

// A user of the program. Password holds plain text in memory only: what was typed in the
// login window or, in the users list, a new password to store (empty: keep the stored one).
// The database keeps a salted hash and never hands it out.
class TUser : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(QString FirstName READ FirstName WRITE SetFirstName)
    Q_PROPERTY(QString Surname READ Surname WRITE SetSurname)
    Q_PROPERTY(bool IsEnabled READ IsEnabled WRITE SetIsEnabled)
    Q_PROPERTY(QString Login READ Login WRITE SetLogin)
    Q_PROPERTY(QString Password READ Password WRITE SetPassword)
    // Everything that shows a user shows this, not the stored NAME column.
    Q_PROPERTY(QString Name READ Name)

public:
    explicit TUser(QObject *parent = nullptr);

    const QString &FirstName() const { return m_firstName; }
    const QString &Surname() const { return m_surname; }
    bool IsEnabled() const { return m_isEnabled; }
    const QString &Login() const { return m_login; }
    const QString &Password() const { return m_password; }
    // Surname, one blank, first name.
    QString Name() const;

    void SetFirstName(const QString &value) { assignText(m_firstName, value); }
    void SetSurname(const QString &value) { assignText(m_surname, value); }
    void SetIsEnabled(bool value) { assign(m_isEnabled, value); }
    void SetLogin(const QString &value) { assignText(m_login, value); }
    void SetPassword(const QString &value) { assignText(m_password, value); }

    void CopyFrom(const TUser &source);

private:
    QString m_firstName;
    QString m_surname;
    bool m_isEnabled = true;
    QString m_login;
    QString m_password;
};

// A user holding an identification card (terminals).
class TCardUser : public TUser
{
    Q_OBJECT
    Q_PROPERTY(int IdCardUser READ IdCardUser WRITE SetIdCardUser)
    Q_PROPERTY(QString CardNbr READ CardNbr WRITE SetCardNbr)

public:
    explicit TCardUser(QObject *parent = nullptr);

    int IdCardUser() const { return m_idCardUser; }
    const QString &CardNbr() const { return m_cardNbr; }
    void SetIdCardUser(int value) { assign(m_idCardUser, value); }
    // Card numbers are compared exactly: blanks may be part of what the reader sends.
    void SetCardNbr(const QString &value) { assign(m_cardNbr, value); }

    // Resets a reused object to a fresh, unmodified card user.
    void Clear();
    void CopyFrom(const TCardUser &source);

private:
    int m_idCardUser = 0;
    QString m_cardNbr;
};

// The reduced user offered by the access-rights window for adding group members.
class TUserSimple : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsEnabled READ IsEnabled WRITE SetIsEnabled)

public:
    explicit TUserSimple(QObject *parent = nullptr);

    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool value) { assign(m_isEnabled, value); }

    // Copies the base fields and IsEnabled of a user and takes its computed name;
    // IsModified ends as the user's.
    void AssignUser(const TUser &user);
    void CopyFrom(const TUserSimple &source);

private:
    bool m_isEnabled = true;
};
