/*
 * Reads element list rows from the ELEMENT_SELECT_LIST procedure into the caller's list. Each row
 * becomes one TElement with its type, active flag and the value of the CustomValueAttributeType
 * attribute.
 */
#include "masterdata/cServiceElement.h"

#include "core/uServiceDb.h"

#include <QSqlRecord>

void TServiceElement::LoadElements(int idElementType, TObjectList<TElement> &list, bool onlyActive)
{
    // Offline the list is not cleared, so the caller keeps whatever rows it held before.
    if (!TServiceDb::IsConnected())
        return;
    list.Clear();
    TServiceDb::ReadSql(
        QStringLiteral("select * from ELEMENT_SELECT_LIST(0, :ID_ELEM_TYPE_IN, :ONLY_ACTIVE, :ID_ATTRIBUTE_TYPE)"),
        TDbParams{{"ID_ELEM_TYPE_IN", idElementType},
                  {"ONLY_ACTIVE", onlyActive},
                  {"ID_ATTRIBUTE_TYPE", CustomValueAttributeType}},
        [&list](const QSqlRecord &row) {
            TElement *element = list.AddNew();
            element->LoadFromQuery(row, true);
            element->SetIdElementType(DbValue::toInt(row, "ID_ELEMENT_TYPE"));
            element->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
            element->SetCustomValue(row.value(QStringLiteral("CUSTOM_VALUE")));
            // Runs after every setter, so a freshly read row starts unmodified.
            element->SetIsModified(false);
        });
}
