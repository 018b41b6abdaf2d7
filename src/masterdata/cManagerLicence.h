#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cItemLicence.h"
#include "masterdata/cServiceLicence.h"

#include <QObject>

// Letterhead records: the master list that reports and tickets read, and the edit list
// of the settings dialog's letterhead pages. Which record is active lives in the
// station's settings (LICENCE/ID_LICENCE).
class TManagerLicence : public QObject, public TSingleton<TManagerLicence>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerLicence)
    static constexpr int ReleaseRank = 50;
public:
    ~TManagerLicence() override;

    bool ReloadNeeded = true;

    const TObjectList<TLicence> &GetLicences();
    TObjectList<TLicence> &GetLicencesForEdit();
    const TObjectList<TLicence> &EditLicences() const { return m_edit; }
    void ClearEditList();
    // A new record captioned "Licence N" (N: its position in the edit list).
    TLicence *AddLicence();
    void DeleteLicence(TLicence &licence, TResultRec &result);
    // Makes the record the only active one of the edit list; refused for a deleted one.
    bool SetActiveLicence(TLicence &licence);
    void Validate(TResultRec &result);
    void SaveAll(TResultRec &result);
    // The record the station's settings name, or nullptr.
    const TLicence *GetActiveLicence();

private:
    TManagerLicence() = default;

    TObjectList<TLicence> m_list;
    TObjectList<TLicence> m_edit;
    TServiceLicence m_service;
};
