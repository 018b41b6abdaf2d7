/*
 * Keeps the station's camera list, a separate edit copy of it for the settings dialog, and three
 * fixed pick lists (rotation, picture size, RTSP transport) that the constructor builds.
 * GetCameras loads the list from the settings file through the service only while ReloadNeeded is
 * set. GetEditCameras rebuilds the copies from that list. SaveCameras writes the copies, not
 * m_list, back to the same file, so m_list only changes on a later load after ReloadNeeded is set
 * again.
 */
#include "masterdata/cManagerCamera.h"

#include "core/cManagerSettings.h"
#include "scales/cItemScale.h"

namespace {
// Each pick list item leaves here marked unmodified, so a freshly built list reads as unchanged.
void addItem(TObjectList<TItemDBBase> &list, int id, const QString &name)
{
    auto item = std::make_unique<TItemDBBase>();
    item->SetID(id);
    item->SetName(name);
    item->SetIsModified(false);
    list.Add(std::move(item));
}
} // namespace

TManagerCamera::TManagerCamera()
{
    const QStringList rotations = {QStringLiteral("---"),         QStringLiteral("90°"),
                                   QStringLiteral("180°"),        QStringLiteral("270°"),
                                   QStringLiteral("0°   mirror"), QStringLiteral("90°  mirror"),
                                   QStringLiteral("180° mirror"), QStringLiteral("270° mirror")};
    // Rotation ids are list positions: "---" gets 0 and "270° mirror" gets 7.
    for (int i = 0; i < rotations.size(); ++i)
        addItem(m_rotations, i, rotations.at(i));
    const QStringList sizes = {QStringLiteral("device size"), QStringLiteral("320x240"),   QStringLiteral("640x480"),
                               QStringLiteral("752x480"),     QStringLiteral("1280x720"),  QStringLiteral("1280x1024"),
                               QStringLiteral("1600x1200"),   QStringLiteral("1920x1080"), QStringLiteral("2048x1536"),
                               QStringLiteral("2560x2048")};
    // Size ids are the position minus one: "device size" gets -1, "320x240" gets 0 and "2560x2048"
    // gets 8. GetSize and GetSizeValue take positions, not these ids.
    for (int i = 0; i < sizes.size(); ++i)
        addItem(m_sizes, i - 1, sizes.at(i));
    const QStringList transports = {QStringLiteral("---"), QStringLiteral("udp"), QStringLiteral("tcp"),
                                    QStringLiteral("http"), QStringLiteral("udp_multicast")};
    for (int i = 0; i < transports.size(); ++i)
        addItem(m_transports, i, transports.at(i));
}

TManagerCamera::~TManagerCamera() = default;

QString TManagerCamera::settingsFileName() const
{
    // Loading and saving both use the file name from the settings singleton.
    return TManagerSettings::GetInstance()->FileName();
}

const TObjectList<TCamera> &TManagerCamera::GetCameras()
{
    // Loads only once until someone sets ReloadNeeded again.
    if (ReloadNeeded) {
        m_service.LoadCameras(settingsFileName(), m_list);
        ReloadNeeded = false;
    }
    return m_list;
}

TObjectList<TCamera> &TManagerCamera::GetEditCameras()
{
    const TObjectList<TCamera> &cameras = GetCameras();
    // Any earlier copies are dropped here, along with their unsaved changes.
    m_edit.Clear();
    for (const TCamera *camera : cameras) {
        auto copy = std::make_unique<TCamera>();
        // Each copy is a new object, so edits in the dialog leave m_list's cameras untouched until
        // they are saved and reloaded.
        copy->CopyFrom(*camera);
        m_edit.Add(std::move(copy));
    }
    return m_edit;
}

void TManagerCamera::SaveCameras(TResultRec &result)
{
    m_service.SaveCameras(settingsFileName(), m_edit, result);
}

bool TManagerCamera::ScaleUsesCamera(const TScale &scale, int number)
{
    // Slot numbers are 1-based; any number outside 1..4 counts as unused.
    switch (number) {
    case 1: return scale.Camera1Enabled();
    case 2: return scale.Camera2Enabled();
    case 3: return scale.Camera3Enabled();
    case 4: return scale.Camera4Enabled();
    default: return false;
    }
}

bool TManagerCamera::ScaleHasEnabledCamera(const TScale &scale)
{
    const TObjectList<TCamera> &cameras = GetCameras();
    // Camera n sits at index n-1. The Count check skips slots the loaded list doesn't reach: a
    // scale that enables camera 3 with only two cameras loaded does not match on slot 3.
    for (int n = 1; n <= TCamera::SlotCount; ++n)
        if (ScaleUsesCamera(scale, n) && n <= cameras.Count() && cameras.At(n - 1)->IsEnabled())
            return true;
    return false;
}

TItemDBBase *TManagerCamera::GetSize(int position) const
{
    // Position 0 ("device size") gives nullptr just like out-of-range positions, so it has no
    // numeric size. Position 2 gives "640x480".
    return position > 0 && position < m_sizes.Count() ? m_sizes.At(position) : nullptr;
}

QSize TManagerCamera::GetSizeValue(int position) const
{
    const TItemDBBase *item = GetSize(position);
    if (!item)
        return QSize(0, 0);
    const QString text = item->Name();
    const int x = text.indexOf(QLatin1Char('x'));
    // Splits at the first 'x'. For "1280x720", x is 4, so left gives "1280" and mid(5) gives
    // "720".
    return QSize(text.left(x).toInt(), text.mid(x + 1).toInt());
}
