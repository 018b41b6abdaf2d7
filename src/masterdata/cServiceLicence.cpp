/*
 * Reads and writes letterhead records through LICENCE_SELECT_LIST and LICENCE_INSERT_UPDATE.
 * Loading marks as active the record whose id equals the licence id in the current settings.
 * SaveList runs Save for each record inside one TServiceDb::SaveList transaction.
 */
#include "masterdata/cServiceLicence.h"

#include "core/cManagerSettings.h"
#include "core/uServiceDb.h"

#include <QSqlRecord>

void TServiceLicence::LoadList(TObjectList<TLicence> &list)
{
    // Offline the list is left as it was.
    if (!TServiceDb::IsConnected())
        return;
    list.Clear();
    // Read once before the loop; when no record has this id, no record is active.
    const int active = TManagerSettings::GetInstance()->Current()->IdLicence();
    TServiceDb::Read(QStringLiteral("LICENCE_SELECT_LIST"), TDbParams(), [&](const QSqlRecord &row) {
        TLicence *licence = list.AddNew();
        licence->LoadFromQuery(row, true);
        licence->SetAddress(DbValue::toString(row, "ADDRESS"));
        licence->SetPhone(DbValue::toString(row, "PHONE"));
        licence->SetFax(DbValue::toString(row, "FAX"));
        licence->SetLocation(DbValue::toString(row, "LOCATION"));
        // The active flag is derived from the settings, not read from a column.
        licence->SetIsActive(licence->Id() == active);
        licence->SetIsModified(false);
    });
}

TResultRec TServiceLicence::Save(TLicence &licence, TDbTransaction *tx)
{
    TDbParams params;
    params.addText(QStringLiteral("NAME"), licence.Name())
        .addText(QStringLiteral("ADDRESS"), licence.Address())
        .addText(QStringLiteral("LOCATION"), licence.Location())
        .addText(QStringLiteral("PHONE"), licence.Phone())
        .addText(QStringLiteral("FAX"), licence.Fax());
    TWriteRules rules;
    // Result codes 1 to 3 are listed as accepted, and the Refused text is left empty.
    rules.Accepted = {1, 2, 3};
    rules.Refused = QString();
    return TServiceDb::WriteItem(licence, QStringLiteral("LICENCE_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceLicence::SaveList(const TObjectList<TLicence> &list)
{
    return TServiceDb::SaveList(list.Count(), [&](int index, TDbTransaction &tx) { return Save(*list.At(index), &tx); });
}
