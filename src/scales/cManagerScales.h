#pragma once

#include "scales/cItemScale.h"
#include "scales/cServiceScale.h"
#include "core/uSingleton.h"

#include <QList>
#include <QObject>

// All scales (the master list), copies of the active ones for the windows, and the edit
// list of the settings dialog. A lazily created process-wide singleton; it follows the
// settings file's path from the settings manager.
class TManagerScales : public QObject, public TSingleton<TManagerScales>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerScales)
    static constexpr int ReleaseRank = 30;
public:
    ~TManagerScales() override;

    QString SettingsFileName;
    TServiceScale Service;
    QList<TScale *> Scales;
    QList<TScale *> ActiveScales;
    QList<TScale *> EditScales;
    bool ReloadNeeded = true;

    // Loads the master list when a reload is due.
    const QList<TScale *> &GetScales();
    // Copies of the active scales, rebuilt when a reload is due.
    const QList<TScale *> &GetActiveScales();
    TScale *GetScaleById(int id);

    const QList<TScale *> &GetEditList();
    void CopyToEditList();
    void ClearEditList();

    // The first scale of the edit list (not deleted) without a name: Code its index.
    TResultRec Validate();
    TResultRec Save();
    TResultRec SaveFormGeometry(TScale &scale);

    void SetSettingsFileName(const QString &path);

private:
    TManagerScales();
    static void clear(QList<TScale *> &list);

    // The master list was reloaded after ActiveScales was built.
    bool m_activeStale = true;
};
