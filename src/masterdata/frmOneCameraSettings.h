#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TCamera;
class VideoGrabber;

// The page of one camera slot in the settings dialog: type, device or URL, credentials,
// transport, size, rotation; "Test" shows the live picture, "Help" starts the camera
// help program when it is installed.
class TFormOneCameraSettings : public QWidget
{
    Q_OBJECT
public:
    TFormOneCameraSettings(QWidget *owner, TCamera *camera);
    ~TFormOneCameraSettings() override;

    TCamera *Camera() const { return m_camera; }
    VideoGrabber *Grabber() const { return m_grabber; }

    static QStringList HelpArguments(const QString &token, int idLanguage);
    // The help program's access token: CAMERA/HELP_TOKEN of the station's file, else "pomelda".
    static QString HelpToken();

    // "Test": false when an analog choice is missing (after its warning).
    bool Test();
    // "Help": false when the help program is not installed.
    bool Help();

    QCheckBox *chkActive = nullptr;
    QRadioButton *rbAnalog = nullptr;
    QRadioButton *rbIP = nullptr;
    QComboBox *cmbVideoSource = nullptr;
    QComboBox *cmbVideoStandard = nullptr;
    QComboBox *cmbVideoInput = nullptr;
    QComboBox *cmbSize = nullptr;
    QLineEdit *edtUrl = nullptr;
    QLineEdit *edtLogin = nullptr;
    QLineEdit *edtPassword = nullptr;
    QComboBox *cmbRotation = nullptr;
    QSpinBox *spnJpegQuality = nullptr;
    QSpinBox *spnConnectionTimeout = nullptr;
    QSpinBox *spnFps = nullptr;
    QSpinBox *spnReceiveTimeout = nullptr;
    QComboBox *cmbRtspTransport = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnHelp = nullptr;

private:
    void FillPickLists();
    void FillSizes();
    void UpdateTypeControls();
    void TypeChanged();
    void VideoSourceChanged(int index);
    void DeviceChanged();
    QList<QWidget *> boundControls() const;

    TCamera *m_camera = nullptr;
    VideoGrabber *m_grabber = nullptr;
    QList<QSpinBox *> m_hidden;
    bool m_filling = false;
};
