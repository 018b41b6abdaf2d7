/*
 * Keeps one list of elements of all types behind a data source for the element window, loading it
 * only while ElementsReload is set. Per-type lookups read straight from the service into the
 * caller's list and leave that cached list alone.
 */
#include "masterdata/cManagerElements.h"

#include <memory>
#include <vector>

TManagerElements::TManagerElements() : m_source(std::make_unique<TDataSourceElements>(&m_elements))
{
}

TManagerElements::~TManagerElements()
{
    // The source was built over a pointer to m_elements, so it is released here, before the list
    // it points at.
    m_source.reset();
}

TDataSourceElements *TManagerElements::GetElementsDataSource()
{
    if (ElementsReload) {
        TDataSourceBase::ResetScope reset(m_source.get());
        m_service.LoadElements(0, m_elements, false);
        ElementsReload = false;
    }
    m_source->SetIsModified(false);
    return m_source.get();
}

void TManagerElements::GetElementsOfType(int idElementType, TObjectList<TElement> &list)
{
    m_service.LoadElements(idElementType, list, false);
}

void TManagerElements::GetActiveElementsOfType(int idElementType, int currentElementId, TObjectList<TElement> &list)
{
    TObjectList<TElement> all;
    m_service.LoadElements(idElementType, all, false);
    list.Clear();
    for (const TElement *element : all)
        if (element->IsActive() || element->Id() == currentElementId)
            list.AddNew()->CopyFrom(*element);
}
