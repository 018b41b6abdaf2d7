#include "scales/cServiceScale.h"

#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

namespace {
const QString kServiceClass = QStringLiteral("TServiceScale");

// Reads one scale's keys; a missing or empty key gives the fallback.
class ScaleReader
{
public:
    ScaleReader(TIniXml &ini, int id) : m_ini(ini), m_id(id) {}

    QString text(const char *key) { return m_ini.ReadString(TServiceScale::ScaleKey(m_id, key)); }
    int integer(const char *key, int fallback) { return m_ini.ReadInteger(TServiceScale::ScaleKey(m_id, key), fallback); }
    bool flag(const char *key, bool fallback)
    {
        return text(key).isEmpty() ? fallback : m_ini.ReadBool(TServiceScale::ScaleKey(m_id, key));
    }
    double number(const char *key, double fallback)
    {
        return text(key).isEmpty() ? fallback : m_ini.ReadFloat(TServiceScale::ScaleKey(m_id, key));
    }

private:
    TIniXml &m_ini;
    int m_id;
};

class ScaleWriter
{
public:
    ScaleWriter(TIniXml &ini, int id) : m_ini(ini), m_id(id) {}

    void text(const char *key, const QString &value) { check(m_ini.WriteString(TServiceScale::ScaleKey(m_id, key), value), key); }
    void integer(const char *key, int value) { check(m_ini.WriteInteger(TServiceScale::ScaleKey(m_id, key), value), key); }
    void flag(const char *key, bool value) { check(m_ini.WriteBool(TServiceScale::ScaleKey(m_id, key), value), key); }
    void number(const char *key, double value) { check(m_ini.WriteFloat(TServiceScale::ScaleKey(m_id, key), value), key); }

private:
    void check(bool ok, const char *key)
    {
        if (!ok)
            throw TException(QStringLiteral("The settings file %1 could not take the key %2.")
                                 .arg(m_ini.FileName(), TServiceScale::ScaleKey(m_id, key)),
                             QStringLiteral("EDOMError"));
    }
    TIniXml &m_ini;
    int m_id;
};

// A copy of a chosen file in a data-folder subfolder, named prefix + id + its extension.
QString dataCopyPath(const QString &folder, const QString &prefix, int id, const QString &source)
{
    const QString suffix = QFileInfo(source).suffix();
    return folder + prefix + QString::number(id) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool copyInto(const QString &source, const QString &target)
{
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
    if (SettingsFileName.isEmpty() || !QFileInfo::exists(SettingsFileName))
        return;
    try {
        TIniXml ini(SettingsFileName);
        for (TScale *scale : list) {
            ScaleReader r(ini, scale->Id());
            TScale &s = *scale;
            s.SetIdMeasurer(r.integer("ID_MEASURER", s.IdMeasurer()));
            s.SetIdMeasurerConnection(r.integer("ID_MEASURE_CONN", s.IdMeasurerConnection()));
            s.SetPortCom(r.text("PORT_COM"));
            s.SetTcpIp(r.text("TCP_IP"));
            s.SetPlotValue(r.number("PLOT_VALUE", s.PlotValue()));
            s.SetIdUnit(r.integer("ID_UNIT", s.IdUnit()));
            s.SetLoadValue(r.number("LOAD_VALUE", s.LoadValue()));
            s.SetTcpIpPort(r.integer("TCP_IP_PORT", s.TcpIpPort()));
            s.SetIsActive(r.flag("IS_ACTIVE", s.IsActive()));
            s.SetAutoStart(r.flag("AUTO_START", s.AutoStart()));
            s.SetShowUnit(r.flag("SHOW_UNIT", s.ShowUnit()));
            s.SetFontValueHeight(r.integer("FONT_VALUE_HEIGHT", s.FontValueHeight()));
            s.SetFontUnitHeight(r.integer("FONT_UNIT_HEIGHT", s.FontUnitHeight()));
            s.SetReceiptAutoPrint(r.flag("RECEIPT_AUTO_PRINT", s.ReceiptAutoPrint()));
            s.SetReceiptDefaultPrinter(r.flag("RECEIPT_DEFAULT_PRINTER", s.ReceiptDefaultPrinter()));
            s.SetReceiptPrinterName(r.text("RECEIPT_PRINTER_NAME"));
            s.SetReceiptCopyNbr(r.integer("RECEIPT_COPY_NBR", s.ReceiptCopyNbr()));
            s.SetReceiptFooter1(r.text("RECEIPT_FOOTER_1"));
            s.SetReceiptFooter2(r.text("RECEIPT_FOOTER_2"));
            s.SetReceiptFooter3(r.text("RECEIPT_FOOTER_3"));
            s.SetReceiptFooter4(r.text("RECEIPT_FOOTER_4"));
            s.SetReceiptPrintGraphic(r.flag("RECEIPT_PRINT_GRAPHIC_MODE", s.ReceiptPrintGraphic()));
            s.SetIdReceiptWeight(r.integer("ID_RECEIPT_WEIGHT", s.IdReceiptWeight()));
            s.SetReceiptIsAlibiInfo(r.flag("RECEIPT_IS_ALIBI_INFO", s.ReceiptIsAlibiInfo()));
            s.SetReceiptCustomPath(r.text("RECEIPT_CUSTOM_PATH"));
            s.SetReceiptCustomNewPath(s.ReceiptCustomPath());
            s.SetReceipt90Degree(r.flag("RECEIPT_IS_90_DEGREE", s.Receipt90Degree()));
            s.SetIdReceiptESC(r.integer("ID_RECEIPT_ESC", s.IdReceiptESC()));
            s.SetReceiptIsEndOfPage(r.flag("RECEIPT_IS_EOP", s.ReceiptIsEndOfPage()));
            s.SetReceiptIsOEM(r.flag("RECEIPT_IS_OEM", s.ReceiptIsOEM()));
            s.SetReceiptIsSymGraphic(r.flag("RECEIPT_IS_SYM_GRAPHIC", s.ReceiptIsSymGraphic()));
            s.SetAccuracy(r.integer("ACCURACY", s.Accuracy()));
            s.SetLogoPath(r.text("LOGO_FILE_PATH"));
            s.SetLogoPrint(r.flag("LOGO_PRINT", s.LogoPrint()));
            s.SetPhotoPrint(r.flag("PHOTO_PRINT", s.PhotoPrint()));
            const int componentSize = r.integer("ID_COMPONENT_SIZE", s.IdComponentSize());
            s.SetIdComponentSize(componentSize == 0 ? 1 : componentSize);
            s.SetClearValuesAfterWeight(r.flag("CLEAR_VALUES_AFTER_WEIGHT", s.ClearValuesAfterWeight()));
            s.SetIsAlibiEnabled(r.flag("ALIBI_ENABLED", s.IsAlibiEnabled()));
            s.SetIsTareEnabled(r.flag("TARE_ENABLED", s.IsTareEnabled()));
            s.SetIsZeroEnabled(r.flag("ZERO_ENABLED", s.IsZeroEnabled()));
            // Read normal, counting, automatic through the setters: all three set gives automatic only.
            s.SetNormalWeighing(r.flag("NORMAL_WEIGHING", s.NormalWeighing()));
            s.SetCountingWeighing(r.flag("COUNTING_WEIGHING", s.CountingWeighing()));
            s.SetAutomatWeighing(r.flag("AUTOMAT_WEIGHING", s.AutomatWeighing()));
            s.SetMeasurePortNbr(r.integer("MEASURE_PORT_NBR", s.MeasurePortNbr()));
            s.SetIdCountingRound(r.integer("ID_COUNTING_ROUND", s.IdCountingRound()));
            s.SetIsHandTareEnabled(r.flag("HAND_TARE_ENABLED", s.IsHandTareEnabled()));
            s.SetCameraHandlingEnabled(r.flag("CAMERA_HANDLING_ENABLED", s.CameraHandlingEnabled()));
            s.SetCamera1Enabled(r.flag("CAMERA_1_ENABLED", s.Camera1Enabled()));
            s.SetCamera2Enabled(r.flag("CAMERA_2_ENABLED", s.Camera2Enabled()));
            s.SetCamera3Enabled(r.flag("CAMERA_3_ENABLED", s.Camera3Enabled()));
            s.SetCamera4Enabled(r.flag("CAMERA_4_ENABLED", s.Camera4Enabled()));
            s.SetCameraAutoOpenWindow(r.flag("CAMERA_AUTO_OPEN_PREWIEV", s.CameraAutoOpenWindow()));
            s.SetCameraSavePictures(r.flag("CAMERA_SAVE_PICTURES", s.CameraSavePictures()));
            s.SetCameraSavePictureToDisk(r.flag("CAMERA_SAVE_PICTURES_TO_DISK", s.CameraSavePictureToDisk()));
            s.SetCameraPicturesPath(r.text("CAMERA_PICTURES_PATH"));
            s.SetIdMeasurerBaudRate(r.integer("MEASURER_BAUDRATE", 8));
            s.SetIdMeasurerFlowControl(r.integer("MEASURER_FLOWCONTROL", 3));
            s.SetIdMeasurerParity(r.integer("MEASURER_PARITY", 1));
            s.SetIdMeasurerDataBits(r.integer("MEASURER_DATABITS", 4));
            s.SetIdMeasurerStopBits(r.integer("MEASURER_STOPBITS", 1));
            s.SetIsAutoStableWeighing(r.flag("AUTO_STABLE_WEIGHING", s.IsAutoStableWeighing()));
            s.SetIsThresholdWeighing(r.flag("IS_THRESHOLD_WEIGHING", s.IsThresholdWeighing()));
            s.SetWeighingThresholdValue(r.number("THRESHOLD_WEIGHING_VALUE", s.WeighingThresholdValue()));
            s.SetIoIsOutputActive(r.flag("IO_IS_OUTPUT_ACTIVE", s.IoIsOutputActive()));
            s.SetIoOutputNbr(r.integer("IO_OUTPUT_NBR", s.IoOutputNbr()));
            s.SettingsModified = false;
            s.SetFormPos(QPoint(r.integer("FORM_POS_X", TScale::FormPosNotPlaced),
                                r.integer("FORM_POS_Y", TScale::FormPosNotPlaced)));
            s.SetFormSize(QPoint(r.integer("FORM_SIZE_X", 0), r.integer("FORM_SIZE_Y", 0)));
            s.FormGeometryModified = false;
            // Loaded, not changed: only the user's edits mark a scale modified.
            s.SetIsModified(false);
        }
    } catch (const std::exception &e) {
        ExceptionSink::report(e, kServiceClass);
    }
}

TResultRec TServiceScale::SaveSettings(TScale &scale, TIniXml &ini)
{
    TResultRec result;
    try {
        ScaleWriter w(ini, scale.Id());
        TScale &s = scale;
        w.integer("ID_MEASURER", s.IdMeasurer());
        w.integer("ID_MEASURE_CONN", s.IdMeasurerConnection());
        w.text("PORT_COM", s.PortCom());
        w.text("TCP_IP", s.TcpIp());
        w.number("PLOT_VALUE", s.PlotValue());
        w.integer("ID_UNIT", s.IdUnit());
        w.number("LOAD_VALUE", s.LoadValue());
        w.integer("TCP_IP_PORT", s.TcpIpPort());
        w.flag("IS_ACTIVE", s.IsActive());
        w.flag("AUTO_START", s.AutoStart());
        w.flag("SHOW_UNIT", s.ShowUnit());
        w.integer("FONT_VALUE_HEIGHT", s.FontValueHeight());
        w.integer("FONT_UNIT_HEIGHT", s.FontUnitHeight());
        w.flag("RECEIPT_AUTO_PRINT", s.ReceiptAutoPrint());
        w.flag("RECEIPT_DEFAULT_PRINTER", s.ReceiptDefaultPrinter());
        w.text("RECEIPT_PRINTER_NAME", s.ReceiptPrinterName());
        w.integer("RECEIPT_COPY_NBR", s.ReceiptCopyNbr());
        w.text("RECEIPT_FOOTER_1", s.ReceiptFooter1());
        w.text("RECEIPT_FOOTER_2", s.ReceiptFooter2());
        w.text("RECEIPT_FOOTER_3", s.ReceiptFooter3());
        w.text("RECEIPT_FOOTER_4", s.ReceiptFooter4());
        w.flag("RECEIPT_PRINT_GRAPHIC_MODE", s.ReceiptPrintGraphic());
        w.integer("ID_RECEIPT_WEIGHT", s.IdReceiptWeight());
        w.flag("RECEIPT_IS_ALIBI_INFO", s.ReceiptIsAlibiInfo());

        // A newly chosen ticket layout is copied into the data folder; a failed copy
        // keeps the new path, so that the next save tries again.
        if (s.ReceiptCustomPath() != s.ReceiptCustomNewPath()) {
            if (!s.ReceiptCustomNewPath().isEmpty()) {
                s.SetReceiptCustomPath(dataCopyPath(THelpFunctions::GetCustomReceiptDir(), QStringLiteral("receipt_"),
                                                    s.Id(), s.ReceiptCustomNewPath()));
                if (copyInto(s.ReceiptCustomNewPath(), s.ReceiptCustomPath()))
                    s.SetReceiptCustomNewPath(s.ReceiptCustomPath());
            } else {
                s.SetReceiptCustomPath(QString());
            }
        }
        w.text("RECEIPT_CUSTOM_PATH", s.ReceiptCustomPath());

        w.flag("RECEIPT_IS_90_DEGREE", s.Receipt90Degree());
        w.integer("ID_RECEIPT_ESC", s.IdReceiptESC());
        w.flag("RECEIPT_IS_EOP", s.ReceiptIsEndOfPage());
        w.flag("RECEIPT_IS_OEM", s.ReceiptIsOEM());
        w.flag("RECEIPT_IS_SYM_GRAPHIC", s.ReceiptIsSymGraphic());
        w.integer("ACCURACY", s.Accuracy());
        w.flag("LOGO_PRINT", s.LogoPrint());
        w.flag("PHOTO_PRINT", s.PhotoPrint());

        if (!s.LogoNewPath().isEmpty() && QFileInfo(s.LogoNewPath()).isFile()) {
            const QString target = dataCopyPath(THelpFunctions::GetLogosDir(), QStringLiteral("logo_"), s.Id(),
                                                s.LogoNewPath());
            if (QFileInfo(s.LogoNewPath()).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
                s.SetLogoPath(target);
                copyInto(s.LogoNewPath(), target);
            }
        }
        w.text("LOGO_FILE_PATH", s.LogoPath());

        w.integer("ID_COMPONENT_SIZE", s.IdComponentSize());
        w.flag("CLEAR_VALUES_AFTER_WEIGHT", s.ClearValuesAfterWeight());
        w.flag("ALIBI_ENABLED", s.IsAlibiEnabled());
        w.flag("TARE_ENABLED", s.IsTareEnabled());
        w.flag("ZERO_ENABLED", s.IsZeroEnabled());
        w.flag("NORMAL_WEIGHING", s.NormalWeighing());
        w.flag("COUNTING_WEIGHING", s.CountingWeighing());
        w.flag("AUTOMAT_WEIGHING", s.AutomatWeighing());
        w.integer("MEASURE_PORT_NBR", s.MeasurePortNbr());
        w.integer("ID_COUNTING_ROUND", s.IdCountingRound());
        w.flag("HAND_TARE_ENABLED", s.IsHandTareEnabled());
        w.flag("CAMERA_HANDLING_ENABLED", s.CameraHandlingEnabled());
        w.flag("CAMERA_1_ENABLED", s.Camera1Enabled());
        w.flag("CAMERA_2_ENABLED", s.Camera2Enabled());
        w.flag("CAMERA_3_ENABLED", s.Camera3Enabled());
        w.flag("CAMERA_4_ENABLED", s.Camera4Enabled());
        w.flag("CAMERA_AUTO_OPEN_PREWIEV", s.CameraAutoOpenWindow());
        w.flag("CAMERA_SAVE_PICTURES", s.CameraSavePictures());
        w.flag("CAMERA_SAVE_PICTURES_TO_DISK", s.CameraSavePictureToDisk());
        w.text("CAMERA_PICTURES_PATH", s.CameraPicturesPath());
        w.integer("MEASURER_BAUDRATE", s.IdMeasurerBaudRate());
        w.integer("MEASURER_FLOWCONTROL", s.IdMeasurerFlowControl());
        w.integer("MEASURER_PARITY", s.IdMeasurerParity());
        w.integer("MEASURER_DATABITS", s.IdMeasurerDataBits());
        w.integer("MEASURER_STOPBITS", s.IdMeasurerStopBits());
        w.flag("AUTO_STABLE_WEIGHING", s.IsAutoStableWeighing());
        w.flag("IS_THRESHOLD_WEIGHING", s.IsThresholdWeighing());
        w.number("THRESHOLD_WEIGHING_VALUE", s.WeighingThresholdValue());
        w.flag("IO_IS_OUTPUT_ACTIVE", s.IoIsOutputActive());
        w.integer("IO_OUTPUT_NBR", s.IoOutputNbr());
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
    if (!scale.FormGeometryModified) {
        result.Success = true;
        return result;
    }
    if (SettingsFileName.isEmpty() || !QFileInfo::exists(SettingsFileName))
        return result;
    try {
        TIniXml ini(SettingsFileName);
        ScaleWriter w(ini, scale.Id());
        w.integer("FORM_POS_X", scale.FormPosX);
        w.integer("FORM_POS_Y", scale.FormPosY);
        w.integer("FORM_SIZE_X", scale.FormSizeX);
        w.integer("FORM_SIZE_Y", scale.FormSizeY);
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
    rules.Accepted = {1, 2, 4};
    rules.Duplicate = strtxtServiceScale001;
    rules.DuplicateArg = scale.Name().trimmed();
    rules.Deactivated = strtxtDeactivationMessage001;
    result = TServiceDb::WriteItem(scale, QStringLiteral("SCALE_INSERT_UPDATE"), params, tx, rules);
    if (!result.Success)
        return result;
    const bool deactivated = result.Code == 4;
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
    for (const TScale *scale : list)
        dbPending = dbPending || scale->DbModified;
    const bool dbConnected = TServiceDb::IsConnected();
    if (dbPending && dbConnected) {
        result = TServiceDb::SaveList<TScale>(list, [this](TScale &scale, TDbTransaction &tx) {
            return InsertUpdate(scale, &tx);
        });
        if (!result.Success)
            return result;
    }
    const QString info = result.Info;

    // The station half, with the ids the database gave. A scale never stored has no
    // element yet and waits for its database row.
    if (!SettingsFileName.isEmpty() && QFileInfo::exists(SettingsFileName)) {
        QList<TScale *> written;
        try {
            TIniXml ini(SettingsFileName);
            for (TScale *scale : list) {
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
                for (TScale *scale : std::as_const(written))
                    scale->SettingsModified = true;
                result.Msg = ini.ErrorString();
                ExceptionSink::report(result.Msg, QStringLiteral("EFCreateError"), kServiceClass);
            }
        } catch (const std::exception &e) {
            result.Msg = QString::fromUtf8(e.what());
            ExceptionSink::report(e, kServiceClass);
        }
        if (!result.Msg.isEmpty()) {
            result.Success = false;
            return result;
        }
    }

    for (TScale *scale : list) {
        if (!scale->DbModified && !scale->SettingsModified)
            scale->SetIsModified(false);
    }
    result = TResultRec();
    if (dbPending && !dbConnected) {
        result.Msg = NoDatabaseText();
        return result;
    }
    result.Info = info;
    result.Success = true;
    return result;
}
