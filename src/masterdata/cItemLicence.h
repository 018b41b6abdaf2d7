#pragma once

#include "core/uItemDbBase.h"

// A letterhead record of the firm running the station. LicenceName is only the caption
// of its settings page and never marks the record modified.
class TLicence : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(QString LicenceName READ LicenceName WRITE SetLicenceName)
    Q_PROPERTY(QString Address READ Address WRITE SetAddress)
    Q_PROPERTY(QString Phone READ Phone WRITE SetPhone)
    Q_PROPERTY(QString Fax READ Fax WRITE SetFax)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(QString Location READ Location WRITE SetLocation)
public:
    explicit TLicence(QObject *parent = nullptr) : TItemDBBase(parent) {}

    const QString &LicenceName() const { return m_licenceName; }
    const QString &Address() const { return m_address; }
    const QString &Phone() const { return m_phone; }
    const QString &Fax() const { return m_fax; }
    bool IsActive() const { return m_isActive; }
    const QString &Location() const { return m_location; }
    void SetLicenceName(const QString &value) { m_licenceName = value; }
    void SetAddress(const QString &value) { assign(m_address, value); }
    void SetPhone(const QString &value) { assign(m_phone, value); }
    void SetFax(const QString &value) { assign(m_fax, value); }
    void SetIsActive(bool value) { assign(m_isActive, value); }
    void SetLocation(const QString &value) { assign(m_location, value); }

    void CopyFrom(const TLicence &source)
    {
        TItemDBBase::CopyFrom(source);
        m_licenceName = source.m_licenceName;
        m_address = source.m_address;
        m_phone = source.m_phone;
        m_fax = source.m_fax;
        m_isActive = source.m_isActive;
        m_location = source.m_location;
    }

    // The phone line of reports: phone and fax joined by "/" when there is a fax.
    QString PhoneWithFax() const
    {
        return m_fax.trimmed().isEmpty() ? m_phone : m_phone + QLatin1Char('/') + m_fax;
    }

private:
    QString m_licenceName;
    QString m_address;
    QString m_phone;
    QString m_fax;
    bool m_isActive = false;
    QString m_location;
};
