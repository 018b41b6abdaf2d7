#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cItemCamera.h"
#include "masterdata/cServiceCamera.h"

#include <QObject>
#include <QSize>

class TScale;

// The station's four camera slots, the edit copies of the settings dialog and the pick
// lists of rotation, picture size and RTSP transport.
class TManagerCamera : public QObject, public TSingleton<TManagerCamera>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerCamera)
    static constexpr int ReleaseRank = 60;
public:
    ~TManagerCamera() override;

    bool ReloadNeeded = true;

    const TObjectList<TCamera> &GetCameras();
    // Rebuilds the edit copies from the camera list.
    TObjectList<TCamera> &GetEditCameras();
    // The edit copies as they are (the settings dialog's pages are bound to them).
    TObjectList<TCamera> &EditCameras() { return m_edit; }
    void ClearEditCameras() { m_edit.Clear(); }
    void SaveCameras(TResultRec &result);
    // Some camera n is enabled on the scale, exists in the settings and is enabled there.
    bool ScaleHasEnabledCamera(const TScale &scale);
    static bool ScaleUsesCamera(const TScale &scale, int number);

    const TObjectList<TItemDBBase> &Rotations() const { return m_rotations; }
    const TObjectList<TItemDBBase> &Sizes() const { return m_sizes; }
    const TObjectList<TItemDBBase> &RtspTransports() const { return m_transports; }
    // The size item at a position above 0 within the list, else nullptr.
    TItemDBBase *GetSize(int position) const;
    // Width and height of the size at a position ("640x480"); 0 x 0 for none, and 0 for
    // a side that is no number.
    QSize GetSizeValue(int position) const;

private:
    TManagerCamera();
    QString settingsFileName() const;

    TObjectList<TCamera> m_list;
    TObjectList<TCamera> m_edit;
    TObjectList<TItemDBBase> m_rotations;
    TObjectList<TItemDBBase> m_sizes;
    TObjectList<TItemDBBase> m_transports;
    TServiceCamera m_service;
};
