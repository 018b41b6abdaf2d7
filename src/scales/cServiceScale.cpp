/*
 * Persists scales in two halves: name and description in the database, station options in the
 * settings file under SCALES/ID_<id>/<KEY>. LoadList runs before LoadSettings because the settings
 * keys need the ids from the database. SaveList writes the database rows first in one transaction,
 * so new scales have their ids. It then writes every scale with SettingsModified into one open
 * TIniXml, saved once at the end. The flags DbModified, SettingsModified and FormGeometryModified
 * decide what each call writes, and each is cleared only after its half was written.
 */
#include "scales/cServiceScale.h"

#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "core/uServiceDb.h"
#include "core/uSettingsFields.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

namespace {
const QString kServiceClass = QStringLiteral("TServiceScale");

QString scalePrefix(int id)
{
    // E.g. id 7 gives SCALES/ID_7/, the prefix under which every station key of that scale is read
    // and written.
    return QStringLiteral("SCALES/ID_%1/").arg(id);
}

bool isKey(const TSettingsField &field, const char *key)
{
    // A field without a key never matches.
    return field.Key && qstrcmp(field.Key, key) == 0;
}

// A refused write ends the save: the rest of the scale would be half written.
void write(const TScale &scale, TIniXml &ini, const TSettingsField &field)
{
    // The exception is caught by the calling save, which turns it into a failed result.
    if (!SettingsFields::Write(scale, ini, scalePrefix(scale.Id()), field))
        throw TException(QStringLiteral("The settings file %1 could not take the key %2.")
                             .arg(ini.FileName(), TServiceScale::ScaleKey(scale.Id(), field.Key)),
                         QStringLiteral("EDOMError"));
}

// A copy of a chosen file in a data-folder subfolder, named prefix + id + its extension.
QString dataCopyPath(const QString &folder, const QString &prefix, int id, const QString &source)
{
    const QString suffix = QFileInfo(source).suffix();
    // E.g. folder "d/", prefix logo_, id 3 and source a.png give d/logo_3.png; a source without an
    // extension gives d/logo_3.
    return folder + prefix + QString::number(id) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool copyInto(const QString &source, const QString &target)
{
    // The target's folder is created first so that the copy has a folder to land in.
    THelpFunctions::CreateDirectoryTree(QFileInfo(target).absolutePath());
    return THelpFunctions::CopyFileOverwrite(source, target);
}
} // namespace

QString TServiceScale::NoDatabaseText()
{
    return Lang::text("Brak połączenia z bazą danych: nazwy i opisy wag nie zostały zapisane. "
                      "Opcje wag tego stanowiska zostały zapisane.",
                      "No connection to the database: the names and descriptions of the scales were not saved. "
                      "The scale options of this station were saved.",
                      "Keine Verbindung zur Datenbank: Namen und Beschreibungen der Waagen wurden nicht gespeichert. "
                      "Die Waagenoptionen dieses Arbeitsplatzes wurden gespeichert.",
                      "Sin conexión con la base de datos: no se han guardado los nombres ni las descripciones de "
                      "las básculas. Las opciones de báscula de este puesto se han guardado.");
}

QString TServiceScale::ScaleKey(int id, const char *key)
{
    return QStringLiteral("SCALES/ID_%1/%2").arg(id).arg(QLatin1String(key));
}

void TServiceScale::LoadList(QList<TScale *> &list, QObject *owner)
{
    // Without a connection the list keeps what it already holds rather than being emptied.
    if (!TServiceDb::IsConnected())
        return;
    qDeleteAll(list);
    list.clear();
    TServiceDb::ReadItems<TScale>(QStringLiteral("SCALE_SELECT_LIST"), TDbParams(), list, true,
                                  [](TScale &scale, const QSqlRecord &row) {
                                      scale.SetDescription(DbValue::toString(row, "DESCRIPTION"));
                                      scale.DbModified = false;
                                  },
                                  owner);
}

void TServiceScale::LoadSettings(const QList<TScale *> &list)
{
    // Without the file, every option keeps the value it was created with.
    if (SettingsFileName.isEmpty() || !QFileInfo::exists(SettingsFileName))
        return;
    try {
        TIniXml ini(SettingsFileName);
        for (TScale *scale : list) {
            TScale &s = *scale;
            for (const TSettingsField &field : TScale::StationFields()) {
                SettingsFields::Read(s, ini, scalePrefix(s.Id()), field);
                if (isKey(field, "RECEIPT_CUSTOM_PATH"))
                    s.SetReceiptCustomNewPath(s.ReceiptCustomPath());
                else if (isKey(field, "ID_COMPONENT_SIZE") && s.IdComponentSize() == 0)
                    s.SetIdComponentSize(1);
            }
            s.SettingsModified = false;
            s.FormGeometryModified = false;
            // Loaded, not changed: only the user's edits mark a scale modified.
            s.SetIsModified(false);
        }
    } catch (const std::exception &e) {
        // Scales read before the failure keep their loaded values; the error is reported and not
        // returned.
        ExceptionSink::report(e, kServiceClass);
    }
}

TResultRec TServiceScale::SaveSettings(TScale &scale, TIniXml &ini)
{
    TResultRec result;
    try {
        TScale &s = scale;
        for (const TSettingsField &field : TScale::StationFields()) {
            // Form geometry is skipped here; SaveFormGeometry writes that group on its own.
            if (field.Group != TScale::GroupStation)
                continue;
            if (isKey(field, "RECEIPT_CUSTOM_PATH")) {
                // A newly chosen ticket layout is copied into the data folder; a failed copy
                // keeps the new path, so that the next save tries again.
                if (s.ReceiptCustomPath() != s.ReceiptCustomNewPath()) {
                    if (!s.ReceiptCustomNewPath().isEmpty()) {
                        // The stored path becomes the data-folder copy, named receipt_<id> with
                        // the source's extension.
                        s.SetReceiptCustomPath(dataCopyPath(THelpFunctions::GetCustomReceiptDir(),
                                                            QStringLiteral("receipt_"), s.Id(),
                                                            s.ReceiptCustomNewPath()));
                        // On success the new path is set to the copy, so both paths match and the
                        // next save copies nothing.
                        if (copyInto(s.ReceiptCustomNewPath(), s.ReceiptCustomPath()))
                            s.SetReceiptCustomNewPath(s.ReceiptCustomPath());
                    } else {
                        // An emptied new path clears the layout.
                        s.SetReceiptCustomPath(QString());
                    }
                }
            } else if (isKey(field, "LOGO_FILE_PATH")) {
                // Only an existing file is copied; LogoNewPath is not reset, so each save checks
                // it again.
                if (!s.LogoNewPath().isEmpty() && QFileInfo(s.LogoNewPath()).isFile()) {
                    const QString target = dataCopyPath(THelpFunctions::GetLogosDir(), QStringLiteral("logo_"),
                                                        s.Id(), s.LogoNewPath());
                    // When the chosen file already is the data-folder copy, neither the path nor
                    // the file is touched.
                    if (QFileInfo(s.LogoNewPath()).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
                        s.SetLogoPath(target);
                        copyInto(s.LogoNewPath(), target);
                    }
                }
            }
            // Every station field is written, the two handled above included, with the values they
            // hold now.
            write(s, ini, field);
        }
        // Cleared only when every field was written; a thrown write leaves the flag set, so the
        // scale is saved again next time.
        s.SettingsModified = false;
        result.Success = true;
    } catch (const std::exception &e) {
        result.Msg = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kServiceClass);
    }
    return result;
}

TResultRec TServiceScale::SaveFormGeometry(TScale &scale)
{
    TResultRec result;
    // Nothing to write counts as success.
    if (!scale.FormGeometryModified) {
        result.Success = true;
        return result;
    }
    // A missing settings file gives a failure with an empty message.
    if (SettingsFileName.isEmpty() || !QFileInfo::exists(SettingsFileName))
        return result;
    try {
        TIniXml ini(SettingsFileName);
        for (const TSettingsField &field : TScale::StationFields())
            if (field.Group == TScale::GroupFormGeometry)
                write(scale, ini, field);
        // Unlike SaveList, this call opens, writes and saves the file by itself.
        if (!ini.Save()) {
            result.Msg = ini.ErrorString();
            ExceptionSink::report(result.Msg, QStringLiteral("EFCreateError"), kServiceClass);
            return result;
        }
        scale.FormGeometryModified = false;
        result.Success = true;
    } catch (const std::exception &e) {
        result.Msg = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kServiceClass);
    }
    return result;
}

TResultRec TServiceScale::InsertUpdate(TScale &scale, TDbTransaction *tx)
{
    TResultRec result;
    // Without a connection the result is a failure with no message; SaveList checks the connection
    // before it calls here.
    if (!TServiceDb::IsConnected())
        return result;
    if (!scale.DbModified) {
        result.Success = true;
        return result;
    }
    scale.SetIsModified(true); // the shared helper writes modified items only
    TDbParams params;
    params.addText(QStringLiteral("NAME"), scale.Name()).addText(QStringLiteral("DESCRIPTION"), scale.Description());
    TWriteRules rules;
    // Status 4 is also accepted; it means the row was deactivated and is handled below. A
    // duplicate name is reported with the trimmed name as its argument.
    rules.Accepted = {1, 2, 4};
    rules.Duplicate = strtxtServiceScale001;
    rules.DuplicateArg = scale.Name().trimmed();
    rules.Deactivated = strtxtDeactivationMessage001;
    result = TServiceDb::WriteItem(scale, QStringLiteral("SCALE_INSERT_UPDATE"), params, tx, rules);
    if (!result.Success)
        return result;
    const bool deactivated = result.Code == 4;
    // Given a transaction, this runs only after the commit, so a rollback leaves DbModified set
    // and the scale can be saved again.
    auto apply = [&scale, deactivated] {
        scale.DbModified = false;
        if (deactivated)
            scale.SetIsActive(false); // marks the station half modified
    };
    if (tx)
        tx->AfterCommit(apply);
    else
        apply();
    return result;
}

TResultRec TServiceScale::SaveList(const QList<TScale *> &list)
{
    TResultRec result;
    bool dbPending = false;
    // One scale with DbModified is enough to need the database.
    for (const TScale *scale : list)
        dbPending = dbPending || scale->DbModified;
    const bool dbConnected = TServiceDb::IsConnected();
    // Without a connection the database half is skipped and only reported at the end, while the
    // file half still runs.
    if (dbPending && dbConnected) {
        result = TServiceDb::SaveList<TScale>(list, [this](TScale &scale, TDbTransaction &tx) {
            return InsertUpdate(scale, &tx);
        });
        if (!result.Success)
            return result;
    }
    // Kept aside because result is reset below before success is returned.
    const QString info = result.Info;

    // The station half, with the ids the database gave. A scale never stored has no
    // element yet and waits for its database row.
    if (!SettingsFileName.isEmpty() && QFileInfo::exists(SettingsFileName)) {
        QList<TScale *> written;
        try {
            TIniXml ini(SettingsFileName);
            for (TScale *scale : list) {
                // A scale without a positive id has no row yet, so it has no settings key; it
                // keeps SettingsModified for a later save.
                if (!scale->SettingsModified || scale->Id() <= 0)
                    continue;
                const TResultRec r = SaveSettings(*scale, ini);
                if (!r.Success) {
                    result = r; // the failing scale keeps SettingsModified
                    break;
                }
                written.append(scale);
            }
            // The scales handled before a failure are kept in the file.
            if (!ini.Save()) {
                // A failed file save marks the written scales modified again, since nothing of
                // them reached the disk.
                for (TScale *scale : std::as_const(written))
                    scale->SettingsModified = true;
                result.Msg = ini.ErrorString();
                ExceptionSink::report(result.Msg, QStringLiteral("EFCreateError"), kServiceClass);
            }
        } catch (const std::exception &e) {
            result.Msg = QString::fromUtf8(e.what());
            ExceptionSink::report(e, kServiceClass);
        }
        // Any message from the file half means failure, even when the database half is already
        // committed.
        if (!result.Msg.isEmpty()) {
            result.Success = false;
            return result;
        }
    }

    for (TScale *scale : list) {
        // Only a scale written in both halves loses its modified mark.
        if (!scale->DbModified && !scale->SettingsModified)
            scale->SetIsModified(false);
    }
    result = TResultRec();
    // Names pending with no connection give Success false with NoDatabaseText, even though the
    // file half was written.
    if (dbPending && !dbConnected) {
        result.Msg = NoDatabaseText();
        return result;
    }
    // On success, the Info from the database save is passed on.
    result.Info = info;
    result.Success = true;
    return result;
}
