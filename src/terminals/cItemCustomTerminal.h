#pragma once

#include "core/cItemUser.h"
#include "core/uObjectList.h"
#include "terminals/cItemTerminal.h"
#include "terminals/cItemTerminalGroup.h"

#include <memory>

class TDataSourceCardUsers;
class TDataSourceTerminalGroupItems;
class TDataSourceTerminalGroups;
class TServiceTerminal;

// One terminal with its configuration: ports, scale, weighing type, start screen,
// backlight, the lists its panel offers and its card holders.
class TCustomTerminal : public TItemTerminal
{
    Q_OBJECT
    Q_PROPERTY(int IdScale READ IdScale WRITE SetIdScale)
    Q_PROPERTY(int IdWeighingType READ IdWeighingType WRITE SetIdWeighingType)
    Q_PROPERTY(QString StartText READ StartText WRITE SetStartText)
    Q_PROPERTY(QString PortComTerminal READ PortComTerminal WRITE SetPortComTerminal)
    Q_PROPERTY(QString PortComReader READ PortComReader WRITE SetPortComReader)
    Q_PROPERTY(int Backlight READ Backlight WRITE SetBacklight)

public:
    explicit TCustomTerminal(QObject *parent = nullptr);
    ~TCustomTerminal() override;

    int IdScale() const { return m_idScale; }
    int IdWeighingType() const { return m_idWeighingType; }
    const QString &StartText() const { return m_startText; }
    const QString &PortComTerminal() const { return m_portComTerminal; }
    const QString &PortComReader() const { return m_portComReader; }
    int Backlight() const { return m_backlight; }

    void SetIdScale(int value);
    void SetIdWeighingType(int value);
    void SetStartText(const QString &value);
    void SetPortComTerminal(const QString &value);
    void SetPortComReader(const QString &value);
    void SetBacklight(int value);

    // The four start-screen lines (missing ones empty).
    QStringList StartLines() const;

    int IdConfig = 0;
    bool ConfigModified = false;
    bool PortsModified = false;

    TObjectList<TTerminalGroup> &Groups() { return m_groups; }
    TObjectList<TTerminalGroup> &SendGroups() { return m_sendGroups; }
    TObjectList<TCardUser> &CardUsers() { return m_cardUsers; }
    bool CardUsersReload = true;

    TServiceTerminal &Service() { return *m_service; }

    // Reloads the card holders when asked to, clears the source's changed flag.
    TDataSourceCardUsers *GetCardUsersSource();
    // Clears the changed flags of both list sources and gives the lists source.
    TDataSourceTerminalGroups *GetGroupsSource();
    TDataSourceTerminalGroupItems *GetGroupItemsSource() { return m_groupItemsSource.get(); }
    // The lists source as it is (flags untouched), for refills of the lists.
    TDataSourceTerminalGroups *GroupsSource() { return m_groupsSource.get(); }

private:
    int m_idScale = 0;
    int m_idWeighingType = 0;
    QString m_startText;
    QString m_portComTerminal;
    QString m_portComReader;
    int m_backlight = 0;
    TObjectList<TTerminalGroup> m_groups;
    TObjectList<TTerminalGroup> m_sendGroups;
    TObjectList<TCardUser> m_cardUsers;
    std::unique_ptr<TServiceTerminal> m_service;
    std::unique_ptr<TDataSourceTerminalGroups> m_groupsSource;
    std::unique_ptr<TDataSourceTerminalGroupItems> m_groupItemsSource;
    std::unique_ptr<TDataSourceCardUsers> m_cardUsersSource;
};
