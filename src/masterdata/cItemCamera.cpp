/*
 * Camera settings item. A static table maps settings keys to property names with their Missing
 * values, and only the password is flagged as scrambled. Prefix gives each camera's settings
 * section. GeneratedLink builds the stream address and appends RTSP options only for RTSP URLs.
 * CopyFrom copies every field and then the source's modified flag.
 */
#include "masterdata/cItemCamera.h"

TCamera::TCamera(QObject *parent) : TItemDBBase(parent) {}

const TSettingsFields &TCamera::Fields()
{
    // Built once on the first call, with C++ static initialization, and shared by every later
    // call.
    static const TSettingsFields fields = [] {
        TSettingsFields f;
        // Adds one key/property row. Scrambled defaults to false, so only PASSW sets it.
        auto row = [&f](const char *key, const char *property, const QVariant &missing, bool scrambled = false) {
            TSettingsField field;
            field.Key = key;
            field.Property = property;
            field.Missing = missing;
            field.Scrambled = scrambled;
            f << field;
        };
        row("IS_ENABLED", "IsEnabled", false);
        row("CAMERA_TYPE", "CameraType", 0);
        row("VIDEO_SOURCE", "VideoSource", 0);
        row("URL", "Url", QString());
        row("VIDEO_STANDARD", "VideoStandard", 0);
        row("VIDEO_INPUT", "VideoInput", 0);
        row("VIDEO_ROTATION", "VideoRotation", 0);
        row("JPEG_QUALITY", "JpegQuality", 0);
        row("CONNECTION_TIMEOUT", "ConnectionTimeout", 0);
        row("FPS", "Fps", 0);
        row("RECEIVE_TIMEOUT", "ReceiveTimeout", 0);
        row("BRIGHTNESS", "Brightness", 0);
        row("SATURATION", "Saturation", 0);
        row("CONTRAST", "Contrast", 0);
        row("COLOR_PALETTE", "ColorPalette", 0);
        row("LOGIN", "Login", QString());
        row("PASSW", "Password", QString(), true);
        row("VIDEO_SIZE", "VideoSize", 0);
        row("ID_RTSP_TRANSPORT", "IdRtspTransport", 0);
        return f;
    }();
    return fields;
}

// Settings section of one camera. For example, number 2 gives "CAMERAS/CAMERA_2/".
QString TCamera::Prefix(int number)
{
    return QStringLiteral("CAMERAS/CAMERA_%1/").arg(number);
}

QString TCamera::GeneratedLink() const
{
    QString link = m_url;
    if (!m_url.toLower().startsWith(QLatin1String("rtsp")))
        return link;
    if (!link.contains(QLatin1String("rtsp_transport"), Qt::CaseInsensitive)) {
        switch (m_idRtspTransport) {
        case 1: link += QStringLiteral(">rtsp_transport=udp"); break;
        case 2: link += QStringLiteral(">rtsp_transport=tcp"); break;
        case 3: link += QStringLiteral(">rtsp_transport=http"); break;
        case 4: link += QStringLiteral(">rtsp_transport=udp_multicast"); break;
        default: break;
        }
    }
    if (!link.contains(QLatin1String("maxframerate")) && m_fps > 0)
        link += QStringLiteral(">maxframerate=") + QString::number(m_fps);
    return link;
}

void TCamera::CopyFrom(const TCamera &source)
{
    TItemDBBase::CopyFrom(source);
    m_isEnabled = source.m_isEnabled;
    m_cameraType = source.m_cameraType;
    m_videoSource = source.m_videoSource;
    m_url = source.m_url;
    m_videoStandard = source.m_videoStandard;
    m_videoInput = source.m_videoInput;
    m_videoRotation = source.m_videoRotation;
    m_jpegQuality = source.m_jpegQuality;
    m_connectionTimeout = source.m_connectionTimeout;
    m_fps = source.m_fps;
    m_receiveTimeout = source.m_receiveTimeout;
    m_brightness = source.m_brightness;
    m_saturation = source.m_saturation;
    m_contrast = source.m_contrast;
    m_colorPalette = source.m_colorPalette;
    m_login = source.m_login;
    m_password = source.m_password;
    m_videoSize = source.m_videoSize;
    m_idRtspTransport = source.m_idRtspTransport;
    // The modified flag is taken from the source last, after the base copy and all field
    // assignments.
    SetIsModified(source.IsModified());
}
