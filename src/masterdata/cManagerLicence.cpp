/*
 * Caches the letterhead records that the service loads and gives the settings dialog an edit copy
 * of them. Adding, deleting and setting the active mark change only that copy until SaveAll writes
 * it through the service. Call GetLicencesForEdit before AddLicence, DeleteLicence or
 * SetActiveLicence, since those three work on m_edit. Setting ReloadNeeded makes the next
 * GetLicences read the records again.
 */
#include "masterdata/cManagerLicence.h"

#include "core/cManagerSettings.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"

TManagerLicence::~TManagerLicence() = default;

const TObjectList<TLicence> &TManagerLicence::GetLicences()
{
    if (ReloadNeeded) {
        m_service.LoadList(m_list);
        ReloadNeeded = false;
    }
    return m_list;
}

TObjectList<TLicence> &TManagerLicence::GetLicencesForEdit()
{
    CopyObjectList(m_edit, GetLicences());
    return m_edit;
}

void TManagerLicence::ClearEditList()
{
    m_edit.Clear();
}

TLicence *TManagerLicence::AddLicence()
{
    TLicence *licence = m_edit.AddNew();
    // The number is the new count of the edit list, so the third record gets 3 in place of %d.
    // Deleting only marks a record, so deleted records still count.
    licence->SetLicenceName(QString(strtxtManagerLicence001).replace(QLatin1String("%d"),
                                                                       QString::number(m_edit.Count())));
    return licence;
}

void TManagerLicence::DeleteLicence(TLicence &licence, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!THelpFunctions::IsUserDefinedId(licence.Id())) {
        result.Msg = strtxtManagerLicence002;
        return;
    }
    licence.SetIsDeleted(true);
    // Deleting the active record clears the licence id in the edit copy of the settings, so a
    // deleted record does not stay named there.
    if (licence.IsActive())
        TManagerSettings::GetInstance()->Edit()->SetIdLicence(0);
    result.Success = true;
}

bool TManagerLicence::SetActiveLicence(TLicence &licence)
{
    if (licence.IsDeleted()) {
        ShowWarning(strtxtManagerLicence003);
        return licence.IsActive();
    }
    for (TLicence *other : m_edit)
        other->SetIsActive(false);
    licence.SetIsActive(true);
    return licence.IsActive();
}

void TManagerLicence::Validate(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
}

void TManagerLicence::SaveAll(TResultRec &result)
{
    Validate(result);
    if (!result.Success)
        return;
    result = m_service.SaveList(m_edit);
}

const TLicence *TManagerLicence::GetActiveLicence()
{
    const int active = TManagerSettings::GetInstance()->Current()->IdLicence();
    for (const TLicence *licence : GetLicences())
        if (licence->Id() == active)
            return licence;
    return nullptr;
}
