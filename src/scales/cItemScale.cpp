/*
 * Holds one scale's station settings as a record whose fields are listed once, in StationFields,
 * each with group, key, property name and two values; the constructor applies defaults from that
 * table and CopyFrom copies through it, so an entry added there is covered by both. Setters store
 * through assign, setStationItem or setStation. Besides IsModified the record keeps DbModified for
 * description, name and deletion, SettingsModified for deletion, and FormGeometryModified for form
 * position and size. Automatic weighing excludes the other two modes.
 */
#include "scales/cItemScale.h"

// Applying the defaults may flag the record, so IsModified is saved before and put back after, and
// the settings and geometry flags start cleared: a new scale counts as unchanged.
TScale::TScale(QObject *parent) : TItemDBBase(parent)
{
    const bool modified = IsModified();
    SettingsFields::ApplyDefaults(*this, StationFields());
    SetIsModified(modified);
    SettingsModified = false;
    FormGeometryModified = false;
}

const TSettingsFields &TScale::StationFields()
{
    using F = TSettingsField;
    const QVariant none;          // a missing key leaves the value as it is
    // Text settings carry an empty string in both value columns where the others carry none, so a
    // missing text key gives an empty text instead of keeping the previous one.
    const QVariant empty = QString();
    // In the order the keys are written; weighing modes normal, counting, automatic, so
    // that all three set read as automatic only.
    static const TSettingsFields fields = {
        F{GroupStation, "ID_MEASURER", "IdMeasurer", 0, none},
        F{GroupStation, "ID_MEASURE_CONN", "IdMeasurerConnection", 0, none},
        F{GroupStation, "PORT_COM", "PortCom", empty, empty},
        F{GroupStation, "TCP_IP", "TcpIp", empty, empty},
        F{GroupStation, "PLOT_VALUE", "PlotValue", 0.0, none},
        F{GroupStation, "ID_UNIT", "IdUnit", 0, none},
        F{GroupStation, "LOAD_VALUE", "LoadValue", 0.0, none},
        F{GroupStation, "TCP_IP_PORT", "TcpIpPort", 0, none},
        F{GroupStation, "IS_ACTIVE", "IsActive", false, none},
        F{GroupStation, "AUTO_START", "AutoStart", false, none},
        F{GroupStation, "SHOW_UNIT", "ShowUnit", true, none},
        F{GroupStation, "FONT_VALUE_HEIGHT", "FontValueHeight", 50, none},
        F{GroupStation, "FONT_UNIT_HEIGHT", "FontUnitHeight", 30, none},
        F{GroupStation, "RECEIPT_AUTO_PRINT", "ReceiptAutoPrint", false, none},
        F{GroupStation, "RECEIPT_DEFAULT_PRINTER", "ReceiptDefaultPrinter", true, none},
        F{GroupStation, "RECEIPT_PRINTER_NAME", "ReceiptPrinterName", empty, empty},
        F{GroupStation, "RECEIPT_COPY_NBR", "ReceiptCopyNbr", 1, none},
        F{GroupStation, "RECEIPT_FOOTER_1", "ReceiptFooter1", empty, empty},
        F{GroupStation, "RECEIPT_FOOTER_2", "ReceiptFooter2", empty, empty},
        F{GroupStation, "RECEIPT_FOOTER_3", "ReceiptFooter3", empty, empty},
        F{GroupStation, "RECEIPT_FOOTER_4", "ReceiptFooter4", empty, empty},
        F{GroupStation, "RECEIPT_PRINT_GRAPHIC_MODE", "ReceiptPrintGraphic", true, none},
        F{GroupStation, "ID_RECEIPT_WEIGHT", "IdReceiptWeight", 0, none},
        F{GroupStation, "RECEIPT_IS_ALIBI_INFO", "ReceiptIsAlibiInfo", false, none},
        F{GroupStation, "RECEIPT_CUSTOM_PATH", "ReceiptCustomPath", empty, empty},
        F{GroupStation, "RECEIPT_IS_90_DEGREE", "Receipt90Degree", false, none},
        F{GroupStation, "ID_RECEIPT_ESC", "IdReceiptESC", 0, none},
        F{GroupStation, "RECEIPT_IS_EOP", "ReceiptIsEndOfPage", false, none},
        F{GroupStation, "RECEIPT_IS_OEM", "ReceiptIsOEM", false, none},
        F{GroupStation, "RECEIPT_IS_SYM_GRAPHIC", "ReceiptIsSymGraphic", false, none},
        F{GroupStation, "ACCURACY", "Accuracy", 2, none},
        F{GroupStation, "LOGO_PRINT", "LogoPrint", false, none},
        F{GroupStation, "PHOTO_PRINT", "PhotoPrint", false, none},
        F{GroupStation, "LOGO_FILE_PATH", "LogoPath", empty, empty},
        F{GroupStation, "ID_COMPONENT_SIZE", "IdComponentSize", 0, none},
        F{GroupStation, "CLEAR_VALUES_AFTER_WEIGHT", "ClearValuesAfterWeight", false, none},
        F{GroupStation, "ALIBI_ENABLED", "IsAlibiEnabled", false, none},
        F{GroupStation, "TARE_ENABLED", "IsTareEnabled", false, none},
        F{GroupStation, "ZERO_ENABLED", "IsZeroEnabled", false, none},
        F{GroupStation, "NORMAL_WEIGHING", "NormalWeighing", true, none},
        F{GroupStation, "COUNTING_WEIGHING", "CountingWeighing", false, none},
        F{GroupStation, "AUTOMAT_WEIGHING", "AutomatWeighing", false, none},
        F{GroupStation, "MEASURE_PORT_NBR", "MeasurePortNbr", 0, none},
        F{GroupStation, "ID_COUNTING_ROUND", "IdCountingRound", 0, none},
        F{GroupStation, "HAND_TARE_ENABLED", "IsHandTareEnabled", false, none},
        F{GroupStation, "CAMERA_HANDLING_ENABLED", "CameraHandlingEnabled", false, none},
        F{GroupStation, "CAMERA_1_ENABLED", "Camera1Enabled", false, none},
        F{GroupStation, "CAMERA_2_ENABLED", "Camera2Enabled", false, none},
        F{GroupStation, "CAMERA_3_ENABLED", "Camera3Enabled", false, none},
        F{GroupStation, "CAMERA_4_ENABLED", "Camera4Enabled", false, none},
        F{GroupStation, "CAMERA_AUTO_OPEN_PREWIEV", "CameraAutoOpenWindow", false, none},
        F{GroupStation, "CAMERA_SAVE_PICTURES", "CameraSavePictures", false, none},
        F{GroupStation, "CAMERA_SAVE_PICTURES_TO_DISK", "CameraSavePictureToDisk", false, none},
        F{GroupStation, "CAMERA_PICTURES_PATH", "CameraPicturesPath", empty, empty},
        // A station that never chose serial options gets the usual 9600 8N1 without flow control.
        F{GroupStation, "MEASURER_BAUDRATE", "IdMeasurerBaudRate", 0, 8},
        F{GroupStation, "MEASURER_FLOWCONTROL", "IdMeasurerFlowControl", 0, 3},
        F{GroupStation, "MEASURER_PARITY", "IdMeasurerParity", 0, 1},
        F{GroupStation, "MEASURER_DATABITS", "IdMeasurerDataBits", 0, 4},
        F{GroupStation, "MEASURER_STOPBITS", "IdMeasurerStopBits", 0, 1},
        F{GroupStation, "AUTO_STABLE_WEIGHING", "IsAutoStableWeighing", false, none},
        F{GroupStation, "IS_THRESHOLD_WEIGHING", "IsThresholdWeighing", false, none},
        F{GroupStation, "THRESHOLD_WEIGHING_VALUE", "WeighingThresholdValue", 0.0, none},
        F{GroupStation, "IO_IS_OUTPUT_ACTIVE", "IoIsOutputActive", false, none},
        F{GroupStation, "IO_OUTPUT_NBR", "IoOutputNbr", 0, none},

        F{GroupFormGeometry, "FORM_POS_X", "FormPosX", FormPosNotPlaced, FormPosNotPlaced},
        F{GroupFormGeometry, "FORM_POS_Y", "FormPosY", FormPosNotPlaced, FormPosNotPlaced},
        F{GroupFormGeometry, "FORM_SIZE_X", "FormSizeX", 0, 0},
        F{GroupFormGeometry, "FORM_SIZE_Y", "FormSizeY", 0, 0},

        F{F::NoGroup, nullptr, "ReceiptCustomNewPath", empty, none},
        F{F::NoGroup, nullptr, "LogoNewPath", empty, none},
    };
    // The static table is built on the first call, which C++ makes thread-safe, and every later
    // call returns the same object.
    return fields;
}

// The description is not in StationFields, so it flags only DbModified, and only when assign
// returns true; CopyFrom copies it on its own.
void TScale::SetDescription(const QString &value)
{
    if (assign(m_description, value))
        DbModified = true;
}

void TScale::SetIsActive(bool value)
{
    setStationItem(m_isActive, value);
}

void TScale::SetIdMeasurer(int value)
{
    setStationItem(m_idMeasurer, value);
}

void TScale::SetIdMeasurerConnection(int value)
{
    setStationItem(m_idMeasurerConnection, value);
}

void TScale::SetAutoStart(bool value)
{
    setStationItem(m_autoStart, value);
}

void TScale::SetPortCom(const QString &value)
{
    setStationItem(m_portCom, value);
}

void TScale::SetTcpIp(const QString &value)
{
    setStationItem(m_tcpIp, value);
}

// Stored as given, even outside 0 to 65535; TTcpIpTransmission::IsPort is the range check for a
// TCP port.
void TScale::SetTcpIpPort(int value)
{
    setStationItem(m_tcpIpPort, value);
}

void TScale::SetPlotValue(double value)
{
    setStationItem(m_plotValue, value);
}

void TScale::SetIdUnit(int value)
{
    setStationItem(m_idUnit, value);
}

void TScale::SetLoadValue(double value)
{
    setStationItem(m_loadValue, value);
}

void TScale::SetShowUnit(bool value)
{
    setStationItem(m_showUnit, value);
}

void TScale::SetFontValueHeight(int value)
{
    setStationItem(m_fontValueHeight, value);
}

void TScale::SetFontUnitHeight(int value)
{
    setStationItem(m_fontUnitHeight, value);
}

void TScale::SetReceiptAutoPrint(bool value)
{
    setStationItem(m_receiptAutoPrint, value);
}

void TScale::SetReceiptDefaultPrinter(bool value)
{
    setStationItem(m_receiptDefaultPrinter, value);
}

void TScale::SetReceiptPrinterName(const QString &value)
{
    setStationItem(m_receiptPrinterName, value);
}

void TScale::SetReceiptCopyNbr(int value)
{
    setStationItem(m_receiptCopyNbr, value);
}

void TScale::SetReceiptFooter1(const QString &value)
{
    setStationItem(m_receiptFooter1, value);
}

void TScale::SetReceiptFooter2(const QString &value)
{
    setStationItem(m_receiptFooter2, value);
}

void TScale::SetReceiptFooter3(const QString &value)
{
    setStationItem(m_receiptFooter3, value);
}

void TScale::SetReceiptFooter4(const QString &value)
{
    setStationItem(m_receiptFooter4, value);
}

void TScale::SetReceiptPrintGraphic(bool value)
{
    setStationItem(m_receiptPrintGraphic, value);
}

void TScale::SetIdReceiptWeight(int value)
{
    setStationItem(m_idReceiptWeight, value);
}

void TScale::SetAccuracy(int value)
{
    setStationItem(m_accuracy, value);
}

void TScale::SetLogoPath(const QString &value)
{
    setStation(m_logoPath, value);
}

// LogoNewPath is a table entry with no group and no key, so it is defaulted and copied with the
// rest but has no key of its own.
void TScale::SetLogoNewPath(const QString &value)
{
    setStation(m_logoNewPath, value);
}

void TScale::SetLogoPrint(bool value)
{
    setStation(m_logoPrint, value);
}

void TScale::SetPhotoPrint(bool value)
{
    setStation(m_photoPrint, value);
}

void TScale::SetIdComponentSize(int value)
{
    setStationItem(m_idComponentSize, value);
}

void TScale::SetClearValuesAfterWeight(bool value)
{
    setStationItem(m_clearValuesAfterWeight, value);
}

void TScale::SetIsAlibiEnabled(bool value)
{
    setStation(m_isAlibiEnabled, value);
}

void TScale::SetIsTareEnabled(bool value)
{
    setStation(m_isTareEnabled, value);
}

void TScale::SetIsZeroEnabled(bool value)
{
    setStation(m_isZeroEnabled, value);
}

void TScale::SetMeasurePortNbr(int value)
{
    setStation(m_measurePortNbr, value);
}

void TScale::SetIdCountingRound(int value)
{
    setStation(m_idCountingRound, value);
}

void TScale::SetReceiptIsAlibiInfo(bool value)
{
    setStation(m_receiptIsAlibiInfo, value);
}

void TScale::SetReceipt90Degree(bool value)
{
    setStation(m_receipt90Degree, value);
}

void TScale::SetReceiptIsEndOfPage(bool value)
{
    setStation(m_receiptIsEndOfPage, value);
}

void TScale::SetReceiptIsOEM(bool value)
{
    setStation(m_receiptIsOEM, value);
}

void TScale::SetIdReceiptESC(int value)
{
    setStation(m_idReceiptESC, value);
}

void TScale::SetReceiptIsSymGraphic(bool value)
{
    setStation(m_receiptIsSymGraphic, value);
}

void TScale::SetIsHandTareEnabled(bool value)
{
    setStation(m_isHandTareEnabled, value);
}

void TScale::SetReceiptCustomPath(const QString &value)
{
    setStation(m_receiptCustomPath, value);
}

// Like LogoNewPath, a keyless entry without group in the table.
void TScale::SetReceiptCustomNewPath(const QString &value)
{
    setStation(m_receiptCustomNewPath, value);
}

void TScale::SetCameraHandlingEnabled(bool value)
{
    setStation(m_cameraHandlingEnabled, value);
}

void TScale::SetCamera1Enabled(bool value)
{
    setStation(m_camera1Enabled, value);
}

void TScale::SetCamera2Enabled(bool value)
{
    setStation(m_camera2Enabled, value);
}

void TScale::SetCamera3Enabled(bool value)
{
    setStation(m_camera3Enabled, value);
}

void TScale::SetCamera4Enabled(bool value)
{
    setStation(m_camera4Enabled, value);
}

void TScale::SetCameraAutoOpenWindow(bool value)
{
    setStation(m_cameraAutoOpenWindow, value);
}

void TScale::SetCameraSavePictures(bool value)
{
    setStation(m_cameraSavePictures, value);
}

void TScale::SetCameraSavePictureToDisk(bool value)
{
    setStation(m_cameraSavePictureToDisk, value);
}

void TScale::SetCameraPicturesPath(const QString &value)
{
    setStation(m_cameraPicturesPath, value);
}

// For a station without the key the table gives 8, which as a position counted from 1 in
// TBaudRate's list is B9600; the flow-control, parity, data-bits and stop-bits values 3, 1, 4 and
// 1 likewise land on None, None, Eight and One.
void TScale::SetIdMeasurerBaudRate(int value)
{
    setStation(m_idMeasurerBaudRate, value);
}

void TScale::SetIdMeasurerFlowControl(int value)
{
    setStation(m_idMeasurerFlowControl, value);
}

void TScale::SetIdMeasurerParity(int value)
{
    setStation(m_idMeasurerParity, value);
}

void TScale::SetIdMeasurerDataBits(int value)
{
    setStation(m_idMeasurerDataBits, value);
}

void TScale::SetIdMeasurerStopBits(int value)
{
    setStation(m_idMeasurerStopBits, value);
}

void TScale::SetIsAutoStableWeighing(bool value)
{
    setStation(m_isAutoStableWeighing, value);
}

void TScale::SetIsThresholdWeighing(bool value)
{
    setStation(m_isThresholdWeighing, value);
}

void TScale::SetWeighingThresholdValue(double value)
{
    setStation(m_weighingThresholdValue, value);
}

void TScale::SetIoIsOutputActive(bool value)
{
    setStationItem(m_ioIsOutputActive, value);
}

void TScale::SetIoOutputNbr(int value)
{
    setStationItem(m_ioOutputNbr, value);
}

// Automatic excludes both other modes, while they exclude only automatic. Reading the keys in
// table order with all three stored true: normal and counting are set first, then automatic true
// clears both, leaving automatic alone.
void TScale::SetAutomatWeighing(bool value)
{
    setStation(m_automatWeighing, value);
    if (value) {
        setStation(m_normalWeighing, false);
        setStation(m_countingWeighing, false);
    }
}

// Counting may stay on together with normal; only automatic is cleared, and switching counting off
// touches no other mode.
void TScale::SetCountingWeighing(bool value)
{
    setStation(m_countingWeighing, value);
    if (value)
        setStation(m_automatWeighing, false);
}

// Same rule as counting: normal and counting can both be on.
void TScale::SetNormalWeighing(bool value)
{
    setStation(m_normalWeighing, value);
    if (value)
        setStation(m_automatWeighing, false);
}

// With no mode set it reads as normal: after SetAutomatWeighing(false) with the others already
// off, this returns true though the stored field stays false.
bool TScale::NormalWeighing() const
{
    if (!m_normalWeighing && !m_countingWeighing && !m_automatWeighing)
        return true;
    return m_normalWeighing;
}

// No field of its own: the value is stored inverted as CameraSavePictureToDisk, so true here sets
// the disk option false.
void TScale::SetCameraSavePictureToDB(bool value)
{
    SetCameraSavePictureToDisk(!value);
}

// The trimmed value is compared with the current name: "Scale 1 " against "Scale 1" changes
// nothing and leaves DbModified alone; otherwise the base SetName gets the value as given.
void TScale::SetName(const QString &value)
{
    if (value.trimmed() == Name())
        return;
    TItemDBBase::SetName(value);
    DbModified = true;
}

// Deletion flags both the database row and the station settings, and only on a real change.
void TScale::SetIsDeleted(bool value)
{
    if (value == IsDeleted())
        return;
    TItemDBBase::SetIsDeleted(value);
    DbModified = true;
    SettingsModified = true;
}

// Geometry is assigned to the fields directly, not through a setter, so only FormGeometryModified
// records it; an equal position changes nothing.
void TScale::SetFormPos(const QPoint &pos)
{
    if (pos == QPoint(FormPosX, FormPosY))
        return;
    FormPosX = pos.x();
    FormPosY = pos.y();
    FormGeometryModified = true;
}

// The QPoint carries width and height here, compared and stored the same way as the position.
void TScale::SetFormSize(const QPoint &size)
{
    if (size == QPoint(FormSizeX, FormSizeY))
        return;
    FormSizeX = size.x();
    FormSizeY = size.y();
    FormGeometryModified = true;
}

// Copies the base part, the description, which the table does not list, and every table field;
// afterwards the target's four flags equal the source's, whatever the copy steps set.
void TScale::CopyFrom(const TScale &source)
{
    TItemDBBase::CopyFrom(source);
    m_description = source.m_description;
    SettingsFields::Copy(*this, source, StationFields());
    // The setters above flag the copy; it takes the source's flags instead.
    SetIsModified(source.IsModified());
    DbModified = source.DbModified;
    SettingsModified = source.SettingsModified;
    FormGeometryModified = source.FormGeometryModified;
}
