/*
 * Maps a fixed number of camera slots to keyed fields in an XML settings file. Loading builds one
 * TCamera per slot from the field table under that slot's key prefix. Saving writes each list
 * entry back under the prefix of its position. Both do nothing when the file name is empty or the
 * file is missing, and both report exceptions to the exception sink.
 */
#include "masterdata/cServiceCamera.h"

#include "core/uIniXml.h"
#include "platform/exceptionsink.h"

#include <QFileInfo>

namespace {
const QString kServiceClass = QStringLiteral("TServiceCamera");
}

void TServiceCamera::LoadCameras(const QString &fileName, TObjectList<TCamera> &list)
{
    list.Clear();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    try {
        TIniXml ini(fileName);
        if (ini.IsError())
            throw TException(ini.ErrorString(), QStringLiteral("EDOMError"));
        // Slot numbers start at 1 and serve both as the Id and in the key prefix.
        for (int n = 1; n <= TCamera::SlotCount; ++n) {
            auto camera = std::make_unique<TCamera>();
            camera->SetID(n);
            for (const TSettingsField &field : TCamera::Fields())
                SettingsFields::Read(*camera, ini, TCamera::Prefix(n), field);
            // The flag is cleared so that a freshly read slot counts as unchanged.
            camera->SetIsModified(false);
            list.Add(std::move(camera));
        }
    } catch (const std::exception &e) {
        ExceptionSink::report(e, kServiceClass);
    }
}

void TServiceCamera::SaveCameras(const QString &fileName, const TObjectList<TCamera> &list, TResultRec &result)
{
    result = TResultRec();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    try {
        TIniXml ini(fileName);
        if (ini.IsError())
            throw TException(ini.ErrorString(), QStringLiteral("EDOMError"));
        // The prefix comes from the list position, not the camera's Id: the entry at index 0 is
        // written as slot 1.
        for (int i = 0; i < list.Count(); ++i) {
            for (const TSettingsField &field : TCamera::Fields())
                if (!SettingsFields::Write(*list.At(i), ini, TCamera::Prefix(i + 1), field))
                    throw TException(QStringLiteral("The settings file %1 could not take the key %2.")
                                         .arg(fileName, TCamera::Prefix(i + 1) + QLatin1String(field.Key)),
                                     QStringLiteral("EDOMError"));
        }
        if (!ini.Save())
            throw TException(ini.ErrorString(), QStringLiteral("EFCreateError"));
        // Only a written file makes the slots unmodified: a failed save can be repeated.
        for (TCamera *camera : list)
            camera->SetIsModified(false);
        result.Success = true;
    } catch (const std::exception &e) {
        // On failure no slot is marked unmodified, and Msg carries the exception text.
        result.Msg = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kServiceClass);
    }
}
