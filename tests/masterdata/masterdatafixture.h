/*
 * Inserts master-data rows straight into a TestDatabase through named SQL parameters, and prepares
 * the English form texts for each test case. Element and weighting types link to attribute types
 * by ID, and elements and scale links name their type, so callers insert attribute types first.
 * Each row helper returns false as soon as an insert fails and leaves earlier rows in place. Link
 * rows get IDs derived from the parent type and its list position.
 */
#pragma once

#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerCustomElement.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerElements.h"
#include "masterdata/cManagerLicence.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/language.h"
#include "scales/cManagerScales.h"
#include "support/accessfixture.h"
#include "support/testdatabase.h"

#include <QTest>

#include <memory>

// Rows written straight into a test database, and the managers freed between cases.
namespace MasterData {

// A kind of 0 or less is bound as a typed null, so ID_KIND stays empty instead of holding 0.
inline bool attributeType(TestDatabase &db, int id, const QString &name, int dataType, int kind = 0, int author = 1)
{
    return db.exec(QStringLiteral("insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND, ID_AUTHOR) "
                                  "values (:ID, :NAME, :T, :K, :A)"),
                   TDbParams{{"ID", id}, {"NAME", name}, {"T", dataType}, {"K", kind > 0 ? QVariant(kind) : QVariant(QMetaType::fromType<int>())}, {"A", author}});
}

// Inserts the type first, then one ELEM_ATTR_TYPE row per attribute in list order, stopping at the
// first failed insert.
inline bool elementType(TestDatabase &db, int id, const QString &name, const QList<int> &attributes, int author = 1)
{
    if (!db.exec(QStringLiteral("insert into ELEMENT_TYPE (ID, NAME, ID_AUTHOR) values (:ID, :NAME, :A)"),
                 TDbParams{{"ID", id}, {"NAME", name}, {"A", author}}))
        return false;
    int n = 1;
    for (int attribute : attributes) {
        // Each link row gets ID type*10+position, with NUMBER_ON_LIST counting from 1; for
        // example, type 310 with attributes {351} gives link 3101 at position 1.
        if (!db.exec(QStringLiteral("insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, "
                                    "ID_AUTHOR) values (:ID, :T, :AT, :N, :A)"),
                     TDbParams{{"ID", id * 10 + n}, {"T", id}, {"AT", attribute}, {"N", n}, {"A", author}}))
            return false;
        ++n;
    }
    return true;
}

inline bool element(TestDatabase &db, int id, const QString &name, int type, int author = 1, bool active = true)
{
    return db.exec(QStringLiteral("insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE, IS_ACTIVE, ID_AUTHOR) "
                                  "values (:ID, :NAME, :T, :ACT, :A)"),
                   TDbParams{{"ID", id}, {"NAME", name}, {"T", type}, {"ACT", active}, {"A", author}});
}

// Works the same way as elementType, but writes WEIGHTING_TYPE and its WEIGHT_ATTR_TYPE links.
inline bool weightingType(TestDatabase &db, int id, const QString &name, const QList<int> &attributes, int author = 1)
{
    if (!db.exec(QStringLiteral("insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (:ID, :NAME, :A)"),
                 TDbParams{{"ID", id}, {"NAME", name}, {"A", author}}))
        return false;
    int n = 1;
    for (int attribute : attributes) {
        if (!db.exec(QStringLiteral("insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, "
                                    "NUMBER_ON_LIST, ID_AUTHOR) values (:ID, :T, :AT, :N, :A)"),
                     TDbParams{{"ID", id * 10 + n}, {"T", id}, {"AT", attribute}, {"N", n}, {"A", author}}))
            return false;
        ++n;
    }
    return true;
}

// Ties a weighting type to a scale in SCALE_WEIGHT_TYPE; the author is fixed to user 1 in the SQL.
inline bool link(TestDatabase &db, int id, int scale, int type, bool isDefault = false, bool active = true)
{
    return db.exec(QStringLiteral("insert into SCALE_WEIGHT_TYPE (ID, ID_SCALE, ID_WEIGHTING_TYPE, IS_DEFAULT, "
                                  "IS_ACTIVE, ID_AUTHOR) values (:ID, :S, :T, :D, :ACT, 1)"),
                   TDbParams{{"ID", id}, {"S", scale}, {"T", type}, {"D", isDefault}, {"ACT", active}});
}

// Forwards to the access fixture, so master-data cases release their managers through one name
// before the database goes.
inline void releaseManagers()
{
    AccessFixture::releaseManagers();
}

// The English texts and a fresh database per case, logged in as user 1.
class Case
{
public:
    // The language is switched to English before the resources are created, so the texts they load
    // are the English ones.
    static void initTexts(std::unique_ptr<TFormResources> &texts)
    {
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
        texts = std::make_unique<TFormResources>();
    }
};

} // namespace MasterData
