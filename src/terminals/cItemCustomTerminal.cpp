/*
 * Holds one terminal's configuration and owns its service and three table sources: the lists
 * source over m_groups, the items source that takes that lists source as master, and the card
 * holders source over m_cardUsers. The configuration setters raise ConfigModified, and the two
 * port setters raise PortsModified, only when the value really changes. Card holders load lazily:
 * GetCardUsersSource reloads them through the service while CardUsersReload is set, then clears
 * it.
 */
#include "terminals/cItemCustomTerminal.h"

#include "core/cDataSourceUsers.h"
#include "terminals/cDataSourceTerminalGroups.h"
#include "terminals/cServiceTerminal.h"

// Initialisation follows declaration order: m_groups and m_cardUsers exist before the sources
// pointing at them, and m_groupsSource before m_groupItemsSource, which takes it as master.
TCustomTerminal::TCustomTerminal(QObject *parent)
    : TItemTerminal(parent),
      m_service(std::make_unique<TServiceTerminal>()),
      m_groupsSource(std::make_unique<TDataSourceTerminalGroups>(&m_groups)),
      m_groupItemsSource(std::make_unique<TDataSourceTerminalGroupItems>(m_groupsSource.get())),
      m_cardUsersSource(std::make_unique<TDataSourceCardUsers>(&m_cardUsers))
{
}

TCustomTerminal::~TCustomTerminal()
{
    // The detail source watches the master: it goes first.
    m_groupItemsSource.reset();
    // The master and the card holders source are freed here, while the lists they point into are
    // still alive.
    m_groupsSource.reset();
    m_cardUsersSource.reset();
}

void TCustomTerminal::SetIdScale(int value)
{
    // ConfigModified is raised only when assign reports a change; setting an equal value leaves
    // the flag as it was.
    if (assign(m_idScale, value))
        ConfigModified = true;
}

void TCustomTerminal::SetIdWeighingType(int value)
{
    if (assign(m_idWeighingType, value))
        ConfigModified = true;
}

void TCustomTerminal::SetStartText(const QString &value)
{
    if (assignText(m_startText, value))
        ConfigModified = true;
}

void TCustomTerminal::SetBacklight(int value)
{
    if (assign(m_backlight, value))
        ConfigModified = true;
}

void TCustomTerminal::SetPortComTerminal(const QString &value)
{
    // Port names are compared exactly.
    if (value == m_portComTerminal)
        return;
    m_portComTerminal = value;
    PortsModified = true;
}

void TCustomTerminal::SetPortComReader(const QString &value)
{
    if (value == m_portComReader)
        return;
    m_portComReader = value;
    PortsModified = true;
}

QStringList TCustomTerminal::StartLines() const
{
    // Splits on LF and drops a trailing CR, so CRLF text gives the same lines. Example: "A\r\nB"
    // gives "A", "B", "", "".
    QStringList lines = m_startText.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    while (lines.size() < 4)
        lines.append(QString());
    // Text with more than four lines loses the rest.
    return lines.mid(0, 4);
}

TDataSourceCardUsers *TCustomTerminal::GetCardUsersSource()
{
    if (CardUsersReload) {
        // The reload runs inside a ResetScope on the source, as the refill of the lists does.
        TDataSourceBase::ResetScope reset(m_cardUsersSource.get());
        m_service->LoadCardUsers(Id(), m_cardUsers);
        CardUsersReload = false;
    }
    // The changed flag is cleared on every call, whether or not a reload happened.
    m_cardUsersSource->SetIsModified(false);
    return m_cardUsersSource.get();
}

TDataSourceTerminalGroups *TCustomTerminal::GetGroupsSource()
{
    m_groupsSource->SetIsModified(false);
    m_groupItemsSource->SetIsModified(false);
    return m_groupsSource.get();
}
