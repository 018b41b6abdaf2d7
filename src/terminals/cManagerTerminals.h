#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "terminals/cItemTerminal.h"
#include "terminals/cServiceTerminal.h"

#include <QObject>

#include <memory>

class TDataSourceTerminals;

// The terminal list of the list window, read again when a configuration was saved.
class TManagerTerminals : public QObject, public TSingleton<TManagerTerminals>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerTerminals)
    static constexpr int ReleaseRank = 250;
public:
    bool ReloadNeeded = true;

    // Every terminal, active or not, read again when ReloadNeeded is set.
    TDataSourceTerminals *GetTerminalsSource();
    const TObjectList<TItemTerminal> &Terminals() const { return m_terminals; }

private:
    TManagerTerminals();
    ~TManagerTerminals() override;

    TObjectList<TItemTerminal> m_terminals;
    TServiceTerminal m_service;
    std::unique_ptr<TDataSourceTerminals> m_source;
};
