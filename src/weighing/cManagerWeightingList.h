#pragma once

#include "core/uSingleton.h"
#include "weighing/cServiceWeightingList.h"

#include <QObject>

// The weighing list's data: the attribute values of one weighing for the detail tree
// and for tickets.
class TManagerWeightingList : public QObject, public TSingleton<TManagerWeightingList>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerWeightingList)
public:
    ~TManagerWeightingList() override;

    void LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list);

    TServiceWeightingList &Service() { return m_service; }

private:
    TManagerWeightingList();
    TServiceWeightingList m_service;
};
