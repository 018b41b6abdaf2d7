#include "scales/cItemScale.h"

TScale::TScale(QObject *parent) : TItemDBBase(parent)
{
}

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

void TScale::SetAutomatWeighing(bool value)
{
    setStation(m_automatWeighing, value);
    if (value) {
        setStation(m_normalWeighing, false);
        setStation(m_countingWeighing, false);
    }
}

void TScale::SetCountingWeighing(bool value)
{
    setStation(m_countingWeighing, value);
    if (value)
        setStation(m_automatWeighing, false);
}

void TScale::SetNormalWeighing(bool value)
{
    setStation(m_normalWeighing, value);
    if (value)
        setStation(m_automatWeighing, false);
}

bool TScale::NormalWeighing() const
{
    if (!m_normalWeighing && !m_countingWeighing && !m_automatWeighing)
        return true;
    return m_normalWeighing;
}

void TScale::SetCameraSavePictureToDB(bool value)
{
    SetCameraSavePictureToDisk(!value);
}

void TScale::SetName(const QString &value)
{
    if (value.trimmed() == Name())
        return;
    TItemDBBase::SetName(value);
    DbModified = true;
}

void TScale::SetIsDeleted(bool value)
{
    if (value == IsDeleted())
        return;
    TItemDBBase::SetIsDeleted(value);
    DbModified = true;
    SettingsModified = true;
}

void TScale::SetFormPos(const QPoint &pos)
{
    if (pos == QPoint(FormPosX, FormPosY))
        return;
    FormPosX = pos.x();
    FormPosY = pos.y();
    FormGeometryModified = true;
}

void TScale::SetFormSize(const QPoint &size)
{
    if (size == QPoint(FormSizeX, FormSizeY))
        return;
    FormSizeX = size.x();
    FormSizeY = size.y();
    FormGeometryModified = true;
}

void TScale::CopyFrom(const TScale &source)
{
    TItemDBBase::CopyFrom(source);
    m_description = source.m_description;
    m_isActive = source.m_isActive;
    m_idMeasurer = source.m_idMeasurer;
    m_idMeasurerConnection = source.m_idMeasurerConnection;
    m_autoStart = source.m_autoStart;
    m_portCom = source.m_portCom;
    m_tcpIp = source.m_tcpIp;
    m_tcpIpPort = source.m_tcpIpPort;
    m_plotValue = source.m_plotValue;
    m_idUnit = source.m_idUnit;
    m_loadValue = source.m_loadValue;
    m_showUnit = source.m_showUnit;
    m_fontValueHeight = source.m_fontValueHeight;
    m_fontUnitHeight = source.m_fontUnitHeight;
    m_receiptAutoPrint = source.m_receiptAutoPrint;
    m_receiptDefaultPrinter = source.m_receiptDefaultPrinter;
    m_receiptPrinterName = source.m_receiptPrinterName;
    m_receiptCopyNbr = source.m_receiptCopyNbr;
    m_receiptFooter1 = source.m_receiptFooter1;
    m_receiptFooter2 = source.m_receiptFooter2;
    m_receiptFooter3 = source.m_receiptFooter3;
    m_receiptFooter4 = source.m_receiptFooter4;
    m_receiptPrintGraphic = source.m_receiptPrintGraphic;
    m_idReceiptWeight = source.m_idReceiptWeight;
    m_accuracy = source.m_accuracy;
    m_logoPath = source.m_logoPath;
    m_logoNewPath = source.m_logoNewPath;
    m_logoPrint = source.m_logoPrint;
    m_photoPrint = source.m_photoPrint;
    m_idComponentSize = source.m_idComponentSize;
    m_clearValuesAfterWeight = source.m_clearValuesAfterWeight;
    m_isAlibiEnabled = source.m_isAlibiEnabled;
    m_isTareEnabled = source.m_isTareEnabled;
    m_isZeroEnabled = source.m_isZeroEnabled;
    m_automatWeighing = source.m_automatWeighing;
    m_measurePortNbr = source.m_measurePortNbr;
    m_countingWeighing = source.m_countingWeighing;
    m_normalWeighing = source.NormalWeighing();
    m_idCountingRound = source.m_idCountingRound;
    m_receiptIsAlibiInfo = source.m_receiptIsAlibiInfo;
    m_receipt90Degree = source.m_receipt90Degree;
    m_receiptIsEndOfPage = source.m_receiptIsEndOfPage;
    m_receiptIsOEM = source.m_receiptIsOEM;
    m_idReceiptESC = source.m_idReceiptESC;
    m_receiptIsSymGraphic = source.m_receiptIsSymGraphic;
    m_isHandTareEnabled = source.m_isHandTareEnabled;
    m_receiptCustomPath = source.m_receiptCustomPath;
    m_receiptCustomNewPath = source.m_receiptCustomNewPath;
    m_cameraHandlingEnabled = source.m_cameraHandlingEnabled;
    m_camera1Enabled = source.m_camera1Enabled;
    m_camera2Enabled = source.m_camera2Enabled;
    m_camera3Enabled = source.m_camera3Enabled;
    m_camera4Enabled = source.m_camera4Enabled;
    m_cameraAutoOpenWindow = source.m_cameraAutoOpenWindow;
    m_cameraSavePictures = source.m_cameraSavePictures;
    m_cameraSavePictureToDisk = source.m_cameraSavePictureToDisk;
    m_cameraPicturesPath = source.m_cameraPicturesPath;
    m_idMeasurerBaudRate = source.m_idMeasurerBaudRate;
    m_idMeasurerFlowControl = source.m_idMeasurerFlowControl;
    m_idMeasurerParity = source.m_idMeasurerParity;
    m_idMeasurerDataBits = source.m_idMeasurerDataBits;
    m_idMeasurerStopBits = source.m_idMeasurerStopBits;
    m_isAutoStableWeighing = source.m_isAutoStableWeighing;
    m_isThresholdWeighing = source.m_isThresholdWeighing;
    m_weighingThresholdValue = source.m_weighingThresholdValue;
    m_ioIsOutputActive = source.m_ioIsOutputActive;
    m_ioOutputNbr = source.m_ioOutputNbr;
    DbModified = source.DbModified;
    SettingsModified = source.SettingsModified;
    FormPosX = source.FormPosX;
    FormPosY = source.FormPosY;
    FormSizeX = source.FormSizeX;
    FormSizeY = source.FormSizeY;
    FormGeometryModified = source.FormGeometryModified;
}
