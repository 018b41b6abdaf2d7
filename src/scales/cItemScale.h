/*
 * Holds one scale's configuration as a QObject, with each option in a private field behind a
 * getter and a setter, and every property readable and writable by name through Qt's meta-object
 * system. The private helpers compare before writing, so only a real change raises a modified
 * flag. The public flags DbModified, SettingsModified and FormGeometryModified sit beside the
 * window position and size and are meant to be read and reset from outside. CameraSavePictureToDB
 * has no field of its own and always reads as the inverse of CameraSavePictureToDisk. CopyFrom
 * clones one scale into another, flags included.
 */
#pragma once

#include "core/uItemDbBase.h"

#include <QPoint>

// A scale: its name and description live in the shared database, its other options
// belong to this station and live in the SCALES group of the settings file.
//
// Setters mark which half changed (SettingsModified, DbModified), so that a save writes
// only what changed. Scale 2 is the built-in test scale: it has no indicator link.
class TScale : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(int IdMeasurer READ IdMeasurer WRITE SetIdMeasurer)
    Q_PROPERTY(int IdMeasurerConnection READ IdMeasurerConnection WRITE SetIdMeasurerConnection)
    Q_PROPERTY(bool AutoStart READ AutoStart WRITE SetAutoStart)
    Q_PROPERTY(QString PortCom READ PortCom WRITE SetPortCom)
    Q_PROPERTY(QString TcpIp READ TcpIp WRITE SetTcpIp)
    Q_PROPERTY(int TcpIpPort READ TcpIpPort WRITE SetTcpIpPort)
    Q_PROPERTY(double PlotValue READ PlotValue WRITE SetPlotValue)
    Q_PROPERTY(int IdUnit READ IdUnit WRITE SetIdUnit)
    Q_PROPERTY(double LoadValue READ LoadValue WRITE SetLoadValue)
    Q_PROPERTY(bool ShowUnit READ ShowUnit WRITE SetShowUnit)
    Q_PROPERTY(int FontValueHeight READ FontValueHeight WRITE SetFontValueHeight)
    Q_PROPERTY(int FontUnitHeight READ FontUnitHeight WRITE SetFontUnitHeight)
    Q_PROPERTY(bool ReceiptAutoPrint READ ReceiptAutoPrint WRITE SetReceiptAutoPrint)
    Q_PROPERTY(bool ReceiptDefaultPrinter READ ReceiptDefaultPrinter WRITE SetReceiptDefaultPrinter)
    Q_PROPERTY(QString ReceiptPrinterName READ ReceiptPrinterName WRITE SetReceiptPrinterName)
    Q_PROPERTY(int ReceiptCopyNbr READ ReceiptCopyNbr WRITE SetReceiptCopyNbr)
    Q_PROPERTY(QString ReceiptFooter1 READ ReceiptFooter1 WRITE SetReceiptFooter1)
    Q_PROPERTY(QString ReceiptFooter2 READ ReceiptFooter2 WRITE SetReceiptFooter2)
    Q_PROPERTY(QString ReceiptFooter3 READ ReceiptFooter3 WRITE SetReceiptFooter3)
    Q_PROPERTY(QString ReceiptFooter4 READ ReceiptFooter4 WRITE SetReceiptFooter4)
    Q_PROPERTY(bool ReceiptPrintGraphic READ ReceiptPrintGraphic WRITE SetReceiptPrintGraphic)
    Q_PROPERTY(int IdReceiptWeight READ IdReceiptWeight WRITE SetIdReceiptWeight)
    Q_PROPERTY(int Accuracy READ Accuracy WRITE SetAccuracy)
    Q_PROPERTY(QString LogoPath READ LogoPath WRITE SetLogoPath)
    Q_PROPERTY(QString LogoNewPath READ LogoNewPath WRITE SetLogoNewPath)
    Q_PROPERTY(bool LogoPrint READ LogoPrint WRITE SetLogoPrint)
    Q_PROPERTY(bool PhotoPrint READ PhotoPrint WRITE SetPhotoPrint)
    Q_PROPERTY(int IdComponentSize READ IdComponentSize WRITE SetIdComponentSize)
    Q_PROPERTY(bool ClearValuesAfterWeight READ ClearValuesAfterWeight WRITE SetClearValuesAfterWeight)
    Q_PROPERTY(bool IsAlibiEnabled READ IsAlibiEnabled WRITE SetIsAlibiEnabled)
    Q_PROPERTY(bool IsTareEnabled READ IsTareEnabled WRITE SetIsTareEnabled)
    Q_PROPERTY(bool IsZeroEnabled READ IsZeroEnabled WRITE SetIsZeroEnabled)
    Q_PROPERTY(bool AutomatWeighing READ AutomatWeighing WRITE SetAutomatWeighing)
    Q_PROPERTY(int MeasurePortNbr READ MeasurePortNbr WRITE SetMeasurePortNbr)
    Q_PROPERTY(bool CountingWeighing READ CountingWeighing WRITE SetCountingWeighing)
    Q_PROPERTY(bool NormalWeighing READ NormalWeighing WRITE SetNormalWeighing)
    Q_PROPERTY(int IdCountingRound READ IdCountingRound WRITE SetIdCountingRound)
    Q_PROPERTY(bool ReceiptIsAlibiInfo READ ReceiptIsAlibiInfo WRITE SetReceiptIsAlibiInfo)
    Q_PROPERTY(bool Receipt90Degree READ Receipt90Degree WRITE SetReceipt90Degree)
    Q_PROPERTY(bool ReceiptIsEndOfPage READ ReceiptIsEndOfPage WRITE SetReceiptIsEndOfPage)
    Q_PROPERTY(bool ReceiptIsOEM READ ReceiptIsOEM WRITE SetReceiptIsOEM)
    Q_PROPERTY(int IdReceiptESC READ IdReceiptESC WRITE SetIdReceiptESC)
    Q_PROPERTY(bool ReceiptIsSymGraphic READ ReceiptIsSymGraphic WRITE SetReceiptIsSymGraphic)
    Q_PROPERTY(bool IsHandTareEnabled READ IsHandTareEnabled WRITE SetIsHandTareEnabled)
    Q_PROPERTY(QString ReceiptCustomPath READ ReceiptCustomPath WRITE SetReceiptCustomPath)
    Q_PROPERTY(QString ReceiptCustomNewPath READ ReceiptCustomNewPath WRITE SetReceiptCustomNewPath)
    Q_PROPERTY(bool CameraHandlingEnabled READ CameraHandlingEnabled WRITE SetCameraHandlingEnabled)
    Q_PROPERTY(bool Camera1Enabled READ Camera1Enabled WRITE SetCamera1Enabled)
    Q_PROPERTY(bool Camera2Enabled READ Camera2Enabled WRITE SetCamera2Enabled)
    Q_PROPERTY(bool Camera3Enabled READ Camera3Enabled WRITE SetCamera3Enabled)
    Q_PROPERTY(bool Camera4Enabled READ Camera4Enabled WRITE SetCamera4Enabled)
    Q_PROPERTY(bool CameraAutoOpenWindow READ CameraAutoOpenWindow WRITE SetCameraAutoOpenWindow)
    Q_PROPERTY(bool CameraSavePictures READ CameraSavePictures WRITE SetCameraSavePictures)
    Q_PROPERTY(bool CameraSavePictureToDisk READ CameraSavePictureToDisk WRITE SetCameraSavePictureToDisk)
    Q_PROPERTY(QString CameraPicturesPath READ CameraPicturesPath WRITE SetCameraPicturesPath)
    Q_PROPERTY(int IdMeasurerBaudRate READ IdMeasurerBaudRate WRITE SetIdMeasurerBaudRate)
    Q_PROPERTY(int IdMeasurerFlowControl READ IdMeasurerFlowControl WRITE SetIdMeasurerFlowControl)
    Q_PROPERTY(int IdMeasurerParity READ IdMeasurerParity WRITE SetIdMeasurerParity)
    Q_PROPERTY(int IdMeasurerDataBits READ IdMeasurerDataBits WRITE SetIdMeasurerDataBits)
    Q_PROPERTY(int IdMeasurerStopBits READ IdMeasurerStopBits WRITE SetIdMeasurerStopBits)
    Q_PROPERTY(bool IsAutoStableWeighing READ IsAutoStableWeighing WRITE SetIsAutoStableWeighing)
    Q_PROPERTY(bool IsThresholdWeighing READ IsThresholdWeighing WRITE SetIsThresholdWeighing)
    Q_PROPERTY(double WeighingThresholdValue READ WeighingThresholdValue WRITE SetWeighingThresholdValue)
    Q_PROPERTY(bool IoIsOutputActive READ IoIsOutputActive WRITE SetIoIsOutputActive)
    Q_PROPERTY(int IoOutputNbr READ IoOutputNbr WRITE SetIoOutputNbr)
    Q_PROPERTY(bool CameraSavePictureToDB READ CameraSavePictureToDB WRITE SetCameraSavePictureToDB)

public:
    static constexpr int TestScaleId = 2;
    // Starting value of FormPosX and FormPosY, so code that reads them can tell a window that was
    // never placed from one at a real position.
    static constexpr int FormPosNotPlaced = -1000;

    // With a parent, the Qt object tree deletes this scale along with the parent; with the default
    // nullptr, whoever creates it must delete it.
    explicit TScale(QObject *parent = nullptr);

    // String getters return references to the member fields. Such a reference stays valid only
    // while this scale exists, and it shows any later setter call, so copy the value if it must
    // outlive either.
    const QString &Description() const { return m_description; }
    bool IsActive() const { return m_isActive; }
    int IdMeasurer() const { return m_idMeasurer; }
    int IdMeasurerConnection() const { return m_idMeasurerConnection; }
    bool AutoStart() const { return m_autoStart; }
    const QString &PortCom() const { return m_portCom; }
    const QString &TcpIp() const { return m_tcpIp; }
    int TcpIpPort() const { return m_tcpIpPort; }
    double PlotValue() const { return m_plotValue; }
    int IdUnit() const { return m_idUnit; }
    double LoadValue() const { return m_loadValue; }
    bool ShowUnit() const { return m_showUnit; }
    int FontValueHeight() const { return m_fontValueHeight; }
    int FontUnitHeight() const { return m_fontUnitHeight; }
    bool ReceiptAutoPrint() const { return m_receiptAutoPrint; }
    bool ReceiptDefaultPrinter() const { return m_receiptDefaultPrinter; }
    const QString &ReceiptPrinterName() const { return m_receiptPrinterName; }
    int ReceiptCopyNbr() const { return m_receiptCopyNbr; }
    const QString &ReceiptFooter1() const { return m_receiptFooter1; }
    const QString &ReceiptFooter2() const { return m_receiptFooter2; }
    const QString &ReceiptFooter3() const { return m_receiptFooter3; }
    const QString &ReceiptFooter4() const { return m_receiptFooter4; }
    bool ReceiptPrintGraphic() const { return m_receiptPrintGraphic; }
    int IdReceiptWeight() const { return m_idReceiptWeight; }
    int Accuracy() const { return m_accuracy; }
    const QString &LogoPath() const { return m_logoPath; }
    const QString &LogoNewPath() const { return m_logoNewPath; }
    bool LogoPrint() const { return m_logoPrint; }
    bool PhotoPrint() const { return m_photoPrint; }
    int IdComponentSize() const { return m_idComponentSize; }
    bool ClearValuesAfterWeight() const { return m_clearValuesAfterWeight; }
    bool IsAlibiEnabled() const { return m_isAlibiEnabled; }
    bool IsTareEnabled() const { return m_isTareEnabled; }
    bool IsZeroEnabled() const { return m_isZeroEnabled; }
    bool AutomatWeighing() const { return m_automatWeighing; }
    int MeasurePortNbr() const { return m_measurePortNbr; }
    bool CountingWeighing() const { return m_countingWeighing; }
    // The stored flag, but true when none of the three weighing modes is set.
    bool NormalWeighing() const;
    int IdCountingRound() const { return m_idCountingRound; }
    bool ReceiptIsAlibiInfo() const { return m_receiptIsAlibiInfo; }
    bool Receipt90Degree() const { return m_receipt90Degree; }
    bool ReceiptIsEndOfPage() const { return m_receiptIsEndOfPage; }
    bool ReceiptIsOEM() const { return m_receiptIsOEM; }
    int IdReceiptESC() const { return m_idReceiptESC; }
    bool ReceiptIsSymGraphic() const { return m_receiptIsSymGraphic; }
    bool IsHandTareEnabled() const { return m_isHandTareEnabled; }
    const QString &ReceiptCustomPath() const { return m_receiptCustomPath; }
    const QString &ReceiptCustomNewPath() const { return m_receiptCustomNewPath; }
    bool CameraHandlingEnabled() const { return m_cameraHandlingEnabled; }
    bool Camera1Enabled() const { return m_camera1Enabled; }
    bool Camera2Enabled() const { return m_camera2Enabled; }
    bool Camera3Enabled() const { return m_camera3Enabled; }
    bool Camera4Enabled() const { return m_camera4Enabled; }
    bool CameraAutoOpenWindow() const { return m_cameraAutoOpenWindow; }
    bool CameraSavePictures() const { return m_cameraSavePictures; }
    bool CameraSavePictureToDisk() const { return m_cameraSavePictureToDisk; }
    const QString &CameraPicturesPath() const { return m_cameraPicturesPath; }
    int IdMeasurerBaudRate() const { return m_idMeasurerBaudRate; }
    int IdMeasurerFlowControl() const { return m_idMeasurerFlowControl; }
    int IdMeasurerParity() const { return m_idMeasurerParity; }
    int IdMeasurerDataBits() const { return m_idMeasurerDataBits; }
    int IdMeasurerStopBits() const { return m_idMeasurerStopBits; }
    bool IsAutoStableWeighing() const { return m_isAutoStableWeighing; }
    bool IsThresholdWeighing() const { return m_isThresholdWeighing; }
    double WeighingThresholdValue() const { return m_weighingThresholdValue; }
    bool IoIsOutputActive() const { return m_ioIsOutputActive; }
    int IoOutputNbr() const { return m_ioOutputNbr; }
    // Computed, not stored: it always returns the opposite of m_cameraSavePictureToDisk. With that
    // flag's default of false, a new scale reports true here; after
    // SetCameraSavePictureToDisk(true) it reports false.
    bool CameraSavePictureToDB() const { return !m_cameraSavePictureToDisk; }

    // Each property's WRITE names one of these setters, so a write through QObject::setProperty
    // takes the same path, and marks the same modified flag, as a direct call.
    void SetDescription(const QString &value);
    void SetIsActive(bool value);
    void SetIdMeasurer(int value);
    void SetIdMeasurerConnection(int value);
    void SetAutoStart(bool value);
    void SetPortCom(const QString &value);
    void SetTcpIp(const QString &value);
    void SetTcpIpPort(int value);
    void SetPlotValue(double value);
    void SetIdUnit(int value);
    void SetLoadValue(double value);
    void SetShowUnit(bool value);
    void SetFontValueHeight(int value);
    void SetFontUnitHeight(int value);
    void SetReceiptAutoPrint(bool value);
    void SetReceiptDefaultPrinter(bool value);
    void SetReceiptPrinterName(const QString &value);
    void SetReceiptCopyNbr(int value);
    void SetReceiptFooter1(const QString &value);
    void SetReceiptFooter2(const QString &value);
    void SetReceiptFooter3(const QString &value);
    void SetReceiptFooter4(const QString &value);
    void SetReceiptPrintGraphic(bool value);
    void SetIdReceiptWeight(int value);
    void SetAccuracy(int value);
    void SetLogoPath(const QString &value);
    void SetLogoNewPath(const QString &value);
    void SetLogoPrint(bool value);
    void SetPhotoPrint(bool value);
    void SetIdComponentSize(int value);
    void SetClearValuesAfterWeight(bool value);
    void SetIsAlibiEnabled(bool value);
    void SetIsTareEnabled(bool value);
    void SetIsZeroEnabled(bool value);
    void SetAutomatWeighing(bool value);
    void SetMeasurePortNbr(int value);
    void SetCountingWeighing(bool value);
    void SetNormalWeighing(bool value);
    void SetIdCountingRound(int value);
    void SetReceiptIsAlibiInfo(bool value);
    void SetReceipt90Degree(bool value);
    void SetReceiptIsEndOfPage(bool value);
    void SetReceiptIsOEM(bool value);
    void SetIdReceiptESC(int value);
    void SetReceiptIsSymGraphic(bool value);
    void SetIsHandTareEnabled(bool value);
    void SetReceiptCustomPath(const QString &value);
    void SetReceiptCustomNewPath(const QString &value);
    void SetCameraHandlingEnabled(bool value);
    void SetCamera1Enabled(bool value);
    void SetCamera2Enabled(bool value);
    void SetCamera3Enabled(bool value);
    void SetCamera4Enabled(bool value);
    void SetCameraAutoOpenWindow(bool value);
    void SetCameraSavePictures(bool value);
    // This also changes what CameraSavePictureToDB reports, because both properties end in this
    // one stored bit.
    void SetCameraSavePictureToDisk(bool value);
    void SetCameraPicturesPath(const QString &value);
    void SetIdMeasurerBaudRate(int value);
    void SetIdMeasurerFlowControl(int value);
    void SetIdMeasurerParity(int value);
    void SetIdMeasurerDataBits(int value);
    void SetIdMeasurerStopBits(int value);
    void SetIsAutoStableWeighing(bool value);
    void SetIsThresholdWeighing(bool value);
    void SetWeighingThresholdValue(double value);
    void SetIoIsOutputActive(bool value);
    void SetIoOutputNbr(int value);
    // Writes CameraSavePictureToDisk with the negated value.
    void SetCameraSavePictureToDB(bool value);

    // Virtual in the base, so calls made through a TItemDBBase pointer or reference also reach
    // these versions.
    void SetName(const QString &value) override;
    void SetIsDeleted(bool value) override;

    // The scale window's place and size; each sets FormGeometryModified when it changes.
    void SetFormPos(const QPoint &pos);
    void SetFormSize(const QPoint &size);

    // Copies the common fields, every option, both new paths, both modified flags and the
    // geometry with its flag; NormalWeighing through its read method.
    void CopyFrom(const TScale &source);

    // The private helpers below only ever set SettingsModified to true and never to false. In this
    // header, clearing happens only when outside code resets the fields or when CopyFrom copies a
    // false flag from another scale.
    bool DbModified = false;
    bool SettingsModified = false;
    // Compare either coordinate with FormPosNotPlaced to detect an unplaced window; the size
    // starts at 0 by 0.
    int FormPosX = FormPosNotPlaced;
    int FormPosY = FormPosNotPlaced;
    int FormSizeX = 0;
    int FormSizeY = 0;
    bool FormGeometryModified = false;

private:
    // Writes one station option and raises SettingsModified only when the value really differs.
    // For example, with a field holding 3, passing 3 returns at once and leaves the flag as it
    // was, while passing 4 stores 4 and sets the flag. T needs operator== and copy assignment.
    template<typename T>
    void setStation(T &field, const T &value)
    {
        // Equal values return before the write, so writing back a value the scale already holds
        // does not mark it as changed.
        if (field == value)
            return;
        field = value;
        SettingsModified = true;
    }
    // Same rule as setStation, but the comparison and the write are left to the base's assign.
    // SettingsModified is raised only when assign returns true, and this helper never clears it
    // either.
    template<typename T>
    void setStationItem(T &field, const T &value)
    {
        if (assign(field, value))
            SettingsModified = true;
    }

    QString m_description;
    bool m_isActive = false;
    int m_idMeasurer = 0;
    int m_idMeasurerConnection = 0;
    bool m_autoStart = false;
    QString m_portCom;
    QString m_tcpIp;
    int m_tcpIpPort = 0;
    double m_plotValue = 0;
    int m_idUnit = 0;
    double m_loadValue = 0;
    // Defaults that differ from zero or false: unit shown, value and unit font heights of 50 and
    // 30, default printer used, one receipt copy, graphics printed, Accuracy 2 and normal weighing
    // on. A new TScale keeps these until a setter or CopyFrom changes them.
    bool m_showUnit = true;
    int m_fontValueHeight = 50;
    int m_fontUnitHeight = 30;
    bool m_receiptAutoPrint = false;
    bool m_receiptDefaultPrinter = true;
    QString m_receiptPrinterName;
    int m_receiptCopyNbr = 1;
    QString m_receiptFooter1;
    QString m_receiptFooter2;
    QString m_receiptFooter3;
    QString m_receiptFooter4;
    bool m_receiptPrintGraphic = true;
    int m_idReceiptWeight = 0;
    int m_accuracy = 2;
    QString m_logoPath;
    QString m_logoNewPath;
    bool m_logoPrint = false;
    bool m_photoPrint = false;
    int m_idComponentSize = 0;
    bool m_clearValuesAfterWeight = false;
    bool m_isAlibiEnabled = false;
    bool m_isTareEnabled = false;
    bool m_isZeroEnabled = false;
    bool m_automatWeighing = false;
    int m_measurePortNbr = 0;
    bool m_countingWeighing = false;
    // Starts true, so a new scale begins in normal weighing; the NormalWeighing getter adds its
    // own fallback on top of this stored value.
    bool m_normalWeighing = true;
    int m_idCountingRound = 0;
    bool m_receiptIsAlibiInfo = false;
    bool m_receipt90Degree = false;
    bool m_receiptIsEndOfPage = false;
    bool m_receiptIsOEM = false;
    int m_idReceiptESC = 0;
    bool m_receiptIsSymGraphic = false;
    bool m_isHandTareEnabled = false;
    QString m_receiptCustomPath;
    QString m_receiptCustomNewPath;
    bool m_cameraHandlingEnabled = false;
    bool m_camera1Enabled = false;
    bool m_camera2Enabled = false;
    bool m_camera3Enabled = false;
    bool m_camera4Enabled = false;
    bool m_cameraAutoOpenWindow = false;
    bool m_cameraSavePictures = false;
    // The one field behind two properties. Its false default makes CameraSavePictureToDB read
    // true, so a new scale reports saving pictures to the database rather than to disk.
    bool m_cameraSavePictureToDisk = false;
    QString m_cameraPicturesPath;
    // All five line-setting ids start at 0, which matches no entry in TManagerMeasurers' option
    // lists, since those number from 1. If 0 is passed to its Map functions, each one falls back:
    // 9600 baud, eight data bits, no flow control, no parity and one stop bit.
    int m_idMeasurerBaudRate = 0;
    int m_idMeasurerFlowControl = 0;
    int m_idMeasurerParity = 0;
    int m_idMeasurerDataBits = 0;
    int m_idMeasurerStopBits = 0;
    bool m_isAutoStableWeighing = false;
    bool m_isThresholdWeighing = false;
    double m_weighingThresholdValue = 0;
    bool m_ioIsOutputActive = false;
    int m_ioOutputNbr = 0;
};
