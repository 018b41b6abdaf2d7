/*
 * Keeps three lists of heap-allocated scales, each owned by this manager. The master list is
 * loaded on demand through the service, the active list holds deep copies of the active scales for
 * the windows, and the edit list holds deep copies of all scales for the settings dialog.
 * GetScales loads only while ReloadNeeded is set and then marks the active copies stale, so
 * GetActiveScales rebuilds them on its next call. Saving validates and writes the edit list, never
 * the master list.
 */
#include "scales/cManagerScales.h"

#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"

TManagerScales::TManagerScales()
{
    TManagerSettings *settings = TManagerSettings::GetInstance();
    SetSettingsFileName(settings->FileName());
    // Keeps the service's path in step when the settings file is switched later.
    connect(settings, &TManagerSettings::FileNameChanged, this, &TManagerScales::SetSettingsFileName);
}

TManagerScales::~TManagerScales()
{
    clear(EditScales);
    clear(ActiveScales);
    clear(Scales);
}

void TManagerScales::clear(QList<TScale *> &list)
{
    qDeleteAll(list);
    list.clear();
}

void TManagerScales::SetSettingsFileName(const QString &path)
{
    SettingsFileName = path;
    Service.SettingsFileName = path;
}

const QList<TScale *> &TManagerScales::GetScales()
{
    if (ReloadNeeded) {
        Service.LoadList(Scales);
        Service.LoadSettings(Scales);
        ReloadNeeded = false;
        m_activeStale = true;
    }
    return Scales;
}

const QList<TScale *> &TManagerScales::GetActiveScales()
{
    // Rebuilt also when the master list was reloaded by another call first, so that the
    // copies never lag behind it.
    if (!ReloadNeeded && !m_activeStale)
        return ActiveScales;
    clear(ActiveScales);
    const QList<TScale *> &all = GetScales();
    // Cleared only after GetScales has run, because that call may set it again.
    m_activeStale = false;
    for (const TScale *scale : all) {
        if (!scale->IsActive())
            continue;
        auto *copy = new TScale();
        copy->CopyFrom(*scale);
        ActiveScales.append(copy);
    }
    return ActiveScales;
}

TScale *TManagerScales::GetScaleById(int id)
{
    for (TScale *scale : GetScales()) {
        if (scale->Id() == id)
            return scale;
    }
    return nullptr;
}

const QList<TScale *> &TManagerScales::GetEditList()
{
    CopyToEditList();
    return EditScales;
}

void TManagerScales::CopyToEditList()
{
    clear(EditScales);
    // Copies the master list as it stands, without a reload, so the copies hold nothing until
    // GetScales has loaded it.
    for (const TScale *scale : std::as_const(Scales)) {
        auto *copy = new TScale();
        copy->CopyFrom(*scale);
        EditScales.append(copy);
    }
}

void TManagerScales::ClearEditList()
{
    clear(EditScales);
}

TResultRec TManagerScales::Validate()
{
    TResultRec result;
    result.Success = true;
    for (int i = 0; i < EditScales.size(); ++i) {
        const TScale *scale = EditScales.at(i);
        // Deleted scales may stay nameless; a name made only of spaces counts as empty.
        if (scale->IsDeleted() || !scale->Name().trimmed().isEmpty())
            continue;
        result.Code = i;
        result.Msg = strtxtManagerScales001;
        result.Success = false;
        break;
    }
    return result;
}

TResultRec TManagerScales::Save()
{
    TResultRec result = Validate();
    // A nameless scale stops the save before anything is written.
    if (!result.Success)
        return result;
    return Service.SaveList(EditScales);
}

TResultRec TManagerScales::SaveFormGeometry(TScale &scale)
{
    return Service.SaveFormGeometry(scale);
}
