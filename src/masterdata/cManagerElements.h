#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cDataSourceElements.h"
#include "masterdata/cItemElement.h"
#include "masterdata/cServiceElement.h"

#include <QObject>

#include <memory>

// Element lists for the element list window and the element combos.
class TManagerElements : public QObject, public TSingleton<TManagerElements>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerElements)
    static constexpr int ReleaseRank = 140;
public:
    ~TManagerElements() override;

    bool ElementsReload = true;

    // All elements of every type (loaded when ElementsReload is set).
    TDataSourceElements *GetElementsDataSource();
    const TObjectList<TElement> &Elements() const { return m_elements; }
    void GetElementsOfType(int idElementType, TObjectList<TElement> &list);
    // The type's active elements, and the current one also when it is inactive.
    void GetActiveElementsOfType(int idElementType, int currentElementId, TObjectList<TElement> &list);

private:
    TManagerElements();

    TObjectList<TElement> m_elements;
    TServiceElement m_service;
    std::unique_ptr<TDataSourceElements> m_source;
};
