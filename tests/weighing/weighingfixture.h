/*
 * A test fixture that builds on the database case: it writes a fresh settings file, points the
 * settings manager at it and loads it, then offers helpers that insert attribute types, weighing
 * types with their ordered attribute rows, and scale links as plain SQL rows. Scales go through
 * the scales manager, which loads its list and edit list, saves, and is marked for reload so the
 * saved row and its id can be read back. Destruction releases the settings singleton and every
 * manager from its rank on, so each case starts with no cached state.
 */
#pragma once

#include "core/cManagerSettings.h"
#include "core/uIniXml.h"
#include "core/uSingleton.h"
#include "masterdata/cManagerCustomElement.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "scales/cManagerScales.h"
#include "support/databasecase.h"
#include "weighing/cManagerCustomScale.h"

#include <QTest>

#include <functional>
#include <memory>

// A database case with a settings file, and the rows a weighing needs written straight
// into it: attribute types, a weighing type with its attributes and scale links, and a
// scale configured for this station.
class WeighingCase : public DatabaseCase
{
public:
    WeighingCase()
    {
        // When the database case failed to set up, no settings file is written and the settings
        // manager is left untouched.
        if (!isValid())
            return;
        settingsFile = db().dataDir().writeFile("settings.vqk", TIniXml::InitialContent());
        // The file name must be set before Load, so the settings come from this case's own file.
        TManagerSettings::GetInstance()->SetFileName(settingsFile);
        TManagerSettings::GetInstance()->Load();
    }
    ~WeighingCase()
    {
        // The settings and every manager, in the program's order.
        TSingletons::ReleaseFrom(TManagerSettings::Rank());
    }

    bool attributeType(int id, const QString &name, int dataType, int kind = 0)
    {
        // A kind of 0 or less is bound as a null int, so ID_KIND stays empty.
        return db().exec(QStringLiteral("insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_KIND, ID_AUTHOR) "
                                        "values (:ID, :NAME, :T, :K, 1)"),
                         TDbParams{{"ID", id}, {"NAME", name}, {"T", dataType},
                                   {"K", kind > 0 ? QVariant(kind) : QVariant(QMetaType::fromType<int>())}});
    }
    bool weightingType(int id, const QString &name, const QList<int> &attributes)
    {
        // The first failed insert returns false, and rows already written stay in the database.
        if (!db().exec(QStringLiteral("insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (:ID, :NAME, 1)"),
                       TDbParams{{"ID", id}, {"NAME", name}}))
            return false;
        // Each attribute row's id is the type id times 100 plus its 1-based position. For example,
        // type 7 with attributes {3, 5} gives rows 701 (NUMBER_ON_LIST 1) and 702 (NUMBER_ON_LIST
        // 2).
        int n = 1;
        for (int attribute : attributes) {
            if (!db().exec(QStringLiteral("insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, "
                                          "NUMBER_ON_LIST, ID_AUTHOR) values (:ID, :T, :AT, :N, 1)"),
                           TDbParams{{"ID", id * 100 + n}, {"T", id}, {"AT", attribute}, {"N", n}}))
                return false;
            ++n;
        }
        return true;
    }
    bool link(int id, int scale, int type, bool isDefault = false)
    {
        // The link is always written as active; only IS_DEFAULT comes from the caller.
        return db().exec(QStringLiteral("insert into SCALE_WEIGHT_TYPE (ID, ID_SCALE, ID_WEIGHTING_TYPE, IS_DEFAULT, "
                                        "IS_ACTIVE, ID_AUTHOR) values (:ID, :S, :T, :D, 1, 1)"),
                         TDbParams{{"ID", id}, {"S", scale}, {"T", type}, {"D", isDefault}});
    }
    // Saves a scale with the station options set by configure; its id (301 for the first).
    int scale(const QString &name, const std::function<void(TScale &)> &configure)
    {
        TManagerScales *m = TManagerScales::GetInstance();
        // Both the scale list and the edit list are loaded before the new scale is appended, so
        // Save writes the existing scales along with it.
        m->GetScales();
        m->GetEditList();
        auto *added = new TScale();
        added->SetName(name);
        added->SetIsActive(true);
        added->SetIdUnit(25);
        if (configure)
            configure(*added);
        m->EditScales.append(added);
        // A failed save returns 0, which is never a scale id here.
        const TResultRec r = m->Save();
        if (!r.Success)
            return 0;
        // Marking the manager for reload makes the next GetScales read the stored rows, and those
        // carry the id the database assigned. The id is then found by name, and the first scale
        // with that name wins.
        m->ReloadNeeded = true;
        m->ClearEditList();
        m->GetScales();
        for (const TScale *s : m->Scales)
            if (s->Name() == name)
                return s->Id();
        return 0;
    }
    // Sets station options of an existing scale (the test scale 2 as well).
    bool configureScale(int id, const std::function<void(TScale &)> &configure)
    {
        TManagerScales *m = TManagerScales::GetInstance();
        m->GetScales();
        m->GetEditList();
        // An id that matches no scale calls configure on nothing, but Save still runs and its
        // result is returned.
        for (TScale *s : m->EditScales)
            if (s->Id() == id)
                configure(*s);
        const TResultRec r = m->Save();
        m->ReloadNeeded = true;
        m->ClearEditList();
        return r.Success;
    }

    // The path of the settings file written by the constructor.
    QString settingsFile;
};
