/*
 * Serves the list window's terminal source. Every terminal, active or not, is read again only
 * while ReloadNeeded is set, and each call clears the source's modified flag.
 */
#include "terminals/cManagerTerminals.h"

#include "terminals/cDataSourceTerminals.h"

TManagerTerminals::TManagerTerminals() : m_source(std::make_unique<TDataSourceTerminals>(&m_terminals)) {}

TManagerTerminals::~TManagerTerminals() = default;

TDataSourceTerminals *TManagerTerminals::GetTerminalsSource()
{
    if (ReloadNeeded) {
        TDataSourceBase::ResetScope reset(m_source.get());
        m_service.LoadList(0, false, m_terminals);
        ReloadNeeded = false;
    }
    m_source->SetIsModified(false);
    return m_source.get();
}
