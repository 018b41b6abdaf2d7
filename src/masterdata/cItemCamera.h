/*
 * Holds one camera slot's settings as an item whose every field is exposed by name through Qt's
 * property system, with GeneratedLink as the only read-only property. Plain getters return the
 * stored fields, and the analog and IP flags are computed from the one stored type. All setters
 * except the two type switches go through the base's assign. Fields() and Prefix() tie a slot to
 * its place in the settings file, and CopyFrom takes another slot's values.
 */
#pragma once

#include "core/uItemDbBase.h"
#include "core/uSettingsFields.h"

// One of the station's four camera slots: a capture device or an IP camera reached by
// URL. Kept in the settings file (CAMERAS/CAMERA_n); the password only scrambled there.
class TCamera : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsEnabled READ IsEnabled WRITE SetIsEnabled)
    Q_PROPERTY(int CameraType READ CameraType WRITE SetCameraType)
    Q_PROPERTY(int VideoSource READ VideoSource WRITE SetVideoSource)
    Q_PROPERTY(QString Url READ Url WRITE SetUrl)
    Q_PROPERTY(int VideoStandard READ VideoStandard WRITE SetVideoStandard)
    Q_PROPERTY(int VideoInput READ VideoInput WRITE SetVideoInput)
    Q_PROPERTY(int VideoRotation READ VideoRotation WRITE SetVideoRotation)
    Q_PROPERTY(int JpegQuality READ JpegQuality WRITE SetJpegQuality)
    Q_PROPERTY(int ConnectionTimeout READ ConnectionTimeout WRITE SetConnectionTimeout)
    Q_PROPERTY(int Fps READ Fps WRITE SetFps)
    Q_PROPERTY(int ReceiveTimeout READ ReceiveTimeout WRITE SetReceiveTimeout)
    Q_PROPERTY(int Brightness READ Brightness WRITE SetBrightness)
    Q_PROPERTY(int Saturation READ Saturation WRITE SetSaturation)
    Q_PROPERTY(int Contrast READ Contrast WRITE SetContrast)
    Q_PROPERTY(int ColorPalette READ ColorPalette WRITE SetColorPalette)
    Q_PROPERTY(QString Login READ Login WRITE SetLogin)
    Q_PROPERTY(QString Password READ Password WRITE SetPassword)
    Q_PROPERTY(bool CameraTypeIsAnalog READ CameraTypeIsAnalog WRITE SetCameraTypeIsAnalog)
    Q_PROPERTY(bool CameraTypeIsIP READ CameraTypeIsIP WRITE SetCameraTypeIsIP)
    Q_PROPERTY(int VideoSize READ VideoSize WRITE SetVideoSize)
    Q_PROPERTY(int IdRtspTransport READ IdRtspTransport WRITE SetIdRtspTransport)
    Q_PROPERTY(QString GeneratedLink READ GeneratedLink)

public:
    // The values kept in m_cameraType. With TypeNone, both CameraTypeIsAnalog and CameraTypeIsIP
    // are false.
    enum Type { TypeNone = 0, TypeAnalog = 1, TypeIP = 2 };
    static constexpr int SlotCount = 4;

    explicit TCamera(QObject *parent = nullptr);

    // The keys of a slot below "CAMERAS/CAMERA_n/", with what a missing key gives.
    static const TSettingsFields &Fields();
    static QString Prefix(int number);

    // The getters only return stored fields. A QString getter returns a reference that stays valid
    // while this object lives and the field is not reassigned.
    bool IsEnabled() const { return m_isEnabled; }
    int CameraType() const { return m_cameraType; }
    int VideoSource() const { return m_videoSource; }
    const QString &Url() const { return m_url; }
    int VideoStandard() const { return m_videoStandard; }
    int VideoInput() const { return m_videoInput; }
    int VideoRotation() const { return m_videoRotation; }
    int JpegQuality() const { return m_jpegQuality; }
    int ConnectionTimeout() const { return m_connectionTimeout; }
    int Fps() const { return m_fps; }
    int ReceiveTimeout() const { return m_receiveTimeout; }
    int Brightness() const { return m_brightness; }
    int Saturation() const { return m_saturation; }
    int Contrast() const { return m_contrast; }
    int ColorPalette() const { return m_colorPalette; }
    const QString &Login() const { return m_login; }
    const QString &Password() const { return m_password; }
    // These two flags are not stored but compared against m_cameraType each time, so they cannot
    // disagree with CameraType.
    bool CameraTypeIsAnalog() const { return m_cameraType == TypeAnalog; }
    bool CameraTypeIsIP() const { return m_cameraType == TypeIP; }
    int VideoSize() const { return m_videoSize; }
    int IdRtspTransport() const { return m_idRtspTransport; }
    // The URL handed to the capture layer: RTSP URLs get the transport and frame-rate
    // options unless they name them already.
    QString GeneratedLink() const;

    // Each of these setters passes through the base's assign, unlike the two type switches further
    // down.
    void SetIsEnabled(bool value) { assign(m_isEnabled, value); }
    void SetCameraType(int value) { assign(m_cameraType, value); }
    void SetVideoSource(int value) { assign(m_videoSource, value); }
    void SetUrl(const QString &value) { assign(m_url, value); }
    void SetVideoStandard(int value) { assign(m_videoStandard, value); }
    void SetVideoInput(int value) { assign(m_videoInput, value); }
    void SetVideoRotation(int value) { assign(m_videoRotation, value); }
    void SetJpegQuality(int value) { assign(m_jpegQuality, value); }
    void SetConnectionTimeout(int value) { assign(m_connectionTimeout, value); }
    void SetFps(int value) { assign(m_fps, value); }
    void SetReceiveTimeout(int value) { assign(m_receiveTimeout, value); }
    void SetBrightness(int value) { assign(m_brightness, value); }
    void SetSaturation(int value) { assign(m_saturation, value); }
    void SetContrast(int value) { assign(m_contrast, value); }
    void SetColorPalette(int value) { assign(m_colorPalette, value); }
    void SetLogin(const QString &value) { assign(m_login, value); }
    void SetPassword(const QString &value) { assign(m_password, value); }
    // The two type switches set the type without marking the slot modified.
    void SetCameraTypeIsAnalog(bool) { m_cameraType = TypeAnalog; }
    // As with the analog switch, the bool argument is ignored, so writing false through the IsIP
    // property still selects TypeIP. Only SetCameraType can bring the slot back to TypeNone.
    void SetCameraTypeIsIP(bool) { m_cameraType = TypeIP; }
    void SetVideoSize(int value) { assign(m_videoSize, value); }
    void SetIdRtspTransport(int value) { assign(m_idRtspTransport, value); }

    void CopyFrom(const TCamera &source);

private:
    // These are the values of a freshly constructed slot: disabled and TypeNone, with -1 in the
    // source, standard, input and size fields and 0 in the tuning numbers. They last until
    // something sets the fields.
    bool m_isEnabled = false;
    int m_cameraType = TypeNone;
    int m_videoSource = -1;
    QString m_url;
    int m_videoStandard = -1;
    int m_videoInput = -1;
    int m_videoRotation = 0;
    int m_jpegQuality = 0;
    int m_connectionTimeout = 0;
    int m_fps = 0;
    int m_receiveTimeout = 0;
    int m_brightness = 0;
    int m_saturation = 0;
    int m_contrast = 0;
    int m_colorPalette = 0;
    QString m_login;
    // Held here in readable form and returned as-is by Password(). The scrambling applies only to
    // the settings file.
    QString m_password;
    int m_videoSize = -1;
    int m_idRtspTransport = 0;
};
