/*
 * Builds the settings page for one camera slot and keeps it in step with a TCamera and a hidden
 * VideoGrabber. Most controls are tied to camera properties by name through Bind, and the
 * destructor undoes the same list through boundControls. The analog source, standard, input and
 * size combos are not bound: they are filled from the grabber or the camera manager and write
 * their index back through lambdas that m_filling silences while the code itself refills them. A
 * device change in the grabber refills standards, inputs and sizes through DeviceChanged, and a
 * switch between analog and IP refills sizes and resets the stored size. Test opens a live preview
 * after the analog choices are checked, and Help starts an external program with a token and a
 * language code.
 */
#include "masterdata/frmOneCameraSettings.h"

#include "core/cManagerSettings.h"
#include "core/frmAppMessages.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "masterdata/cItemCamera.h"
#include "masterdata/cManagerCamera.h"
#include "masterdata/frmVideoPreview.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "platform/videograbber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Returns the pointer with its own type, so a widget can be created, named and stored in a typed
// member in one expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Each entry shows the item's Name and carries its Id as data, so currentData() later yields the
// Id. Clearing first lets a second fill replace the list instead of appending to it.
void fillItems(QComboBox *combo, const TObjectList<TItemDBBase> &items)
{
    combo->clear();
    for (const TItemDBBase *item : items)
        combo->addItem(item->Name(), item->Id());
}

// The blocker keeps clear() and the refill from emitting currentIndexChanged, so the camera is not
// written while the list is rebuilt. An out-of-range choice shows nothing: with three texts, a
// selected value of 3 or -1 gives index -1.
void fillTexts(QComboBox *combo, const QStringList &texts, int selected)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(texts);
    combo->setCurrentIndex(selected >= 0 && selected < texts.size() ? selected : -1);
}
} // namespace

TFormOneCameraSettings::TFormOneCameraSettings(QWidget *owner, TCamera *camera) : QWidget(owner), m_camera(camera)
{
    setObjectName(QStringLiteral("TFormOneCameraSettings"));
    // The grabber is a hidden child used only to list devices, standards, inputs and sizes and to
    // hold the chosen analog device.
    m_grabber = new VideoGrabber(this);
    m_grabber->setObjectName(QStringLiteral("VideoGrabber"));
    m_grabber->hide();

    auto *layout = new QVBoxLayout(this);
    chkActive = named(new QCheckBox(Lang::text("Aktywna kamera", "Active camera", "Aktive Kamera", "Cámara activa"), this),
                      "chkActive");
    layout->addWidget(chkActive);
    auto *types = new QHBoxLayout;
    rbAnalog = named(new QRadioButton(Lang::text("Kamera analogowa", "Analog camera", "Analoge Kamera", "Cámara analógica"),
                                      this),
                     "rbAnalog");
    rbIP = named(new QRadioButton(Lang::text("Kamera IP", "IP camera", "IP-Kamera", "Cámara IP"), this), "rbIP");
    types->addWidget(rbAnalog);
    types->addWidget(rbIP);
    types->addStretch();
    layout->addLayout(types);

    auto *analog = new QGroupBox(Lang::text("Kamera analogowa", "Analog camera", "Analoge Kamera", "Cámara analógica"), this);
    auto *analogForm = new QFormLayout(analog);
    cmbVideoSource = named(new QComboBox(analog), "cmbVideoSource");
    cmbVideoStandard = named(new QComboBox(analog), "cmbVideoStandard");
    cmbVideoInput = named(new QComboBox(analog), "cmbVideoInput");
    analogForm->addRow(Lang::text("Źródło obrazu", "Video source", "Videoquelle", "Fuente de vídeo"), cmbVideoSource);
    analogForm->addRow(Lang::text("Standard wideo", "Video standard", "Videonorm", "Estándar de vídeo"), cmbVideoStandard);
    analogForm->addRow(Lang::text("Wejście wideo", "Video input", "Videoeingang", "Entrada de vídeo"), cmbVideoInput);
    layout->addWidget(analog);

    auto *ip = new QGroupBox(Lang::text("Kamera IP", "IP camera", "IP-Kamera", "Cámara IP"), this);
    auto *ipForm = new QFormLayout(ip);
    edtUrl = named(new QLineEdit(ip), "edtUrl");
    edtLogin = named(new QLineEdit(ip), "edtLogin");
    edtPassword = named(new QLineEdit(ip), "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    cmbRtspTransport = named(new QComboBox(ip), "cmbRtspTransport");
    spnConnectionTimeout = named(new QSpinBox(ip), "spnConnectionTimeout");
    spnReceiveTimeout = named(new QSpinBox(ip), "spnReceiveTimeout");
    // Both timeouts share the range 0 to 600000, and the arrows move by 1000.
    for (QSpinBox *s : {spnConnectionTimeout, spnReceiveTimeout}) {
        s->setRange(0, 600000);
        s->setSingleStep(1000);
    }
    ipForm->addRow(QStringLiteral("URL"), edtUrl);
    ipForm->addRow(Lang::text("Login", "Login", "Login", "Usuario"), edtLogin);
    ipForm->addRow(Lang::text("Hasło", "Password", "Passwort", "Contraseña"), edtPassword);
    ipForm->addRow(Lang::text("Transport RTSP", "RTSP Transport", "RTSP-Transport", "Transporte RTSP"),
                   cmbRtspTransport);
    ipForm->addRow(Lang::text("Limit czasu połączenia", "Connection timeout", "Verbindungs-Timeout",
                              "Tiempo de espera de conexión"),
                   spnConnectionTimeout);
    ipForm->addRow(Lang::text("Limit czasu odbioru", "Receive timeout", "Empfangs-Timeout",
                              "Tiempo de espera de recepción"),
                   spnReceiveTimeout);
    layout->addWidget(ip);

    auto *common = new QFormLayout;
    cmbSize = named(new QComboBox(this), "cmbSize");
    cmbRotation = named(new QComboBox(this), "cmbRotation");
    spnJpegQuality = named(new QSpinBox(this), "spnJpegQuality");
    spnJpegQuality->setRange(0, 100);
    spnFps = named(new QSpinBox(this), "spnFps");
    spnFps->setRange(0, 120);
    common->addRow(Lang::text("Rozmiar", "Size", "Größe", "Tamaño"), cmbSize);
    common->addRow(Lang::text("Obróć obraz", "Rotate video", "Video drehen", "Girar vídeo"), cmbRotation);
    common->addRow(Lang::text("Jakość JPEG", "JPEG Quality", "JPEG-Qualität", "Calidad JPEG"), spnJpegQuality);
    common->addRow(QStringLiteral("Fps"), spnFps);
    layout->addLayout(common);
    // Four spin boxes that are never shown, so that Brightness, Saturation, Contrast and
    // ColorPalette can still be bound like the visible controls. The wide range keeps a spin box
    // from cutting a stored value down to a narrow default range.
    for (const char *name : {"spnBrightness", "spnSaturation", "spnContrast", "spnColorPalette"}) {
        auto *hidden = named(new QSpinBox(this), name);
        hidden->setRange(-100000, 100000);
        hidden->hide();
        m_hidden << hidden;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnTest = named(new QPushButton(Lang::text("Test", "Test", "Test", "Prueba"), this), "btnTest");
    btnHelp = named(new QPushButton(Lang::text("Pomoc", "Help", "Hilfe", "Ayuda"), this), "btnHelp");
    // With autoDefault off, neither button becomes the default button, so Enter in a field does
    // not run Test or Help.
    for (QPushButton *b : {btnTest, btnHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addStretch();

    // Stays set until the build is done, so nothing filled or chosen while the page is assembled
    // counts as a user edit.
    m_filling = true;
    (camera->CameraType() == TCamera::TypeIP ? rbIP : rbAnalog)->setChecked(camera->CameraType() != TCamera::TypeNone);
    // The rotation and transport lists are filled before their combos are bound, so the bound
    // combos already hold the entries to choose from.
    FillPickLists();
    camera->Bind(chkActive, QStringLiteral("IsEnabled"));
    camera->Bind(edtUrl, QStringLiteral("Url"));
    camera->Bind(edtLogin, QStringLiteral("Login"));
    camera->Bind(edtPassword, QStringLiteral("Password"));
    camera->Bind(cmbRotation, QStringLiteral("VideoRotation"));
    camera->Bind(spnJpegQuality, QStringLiteral("JpegQuality"));
    camera->Bind(spnConnectionTimeout, QStringLiteral("ConnectionTimeout"));
    camera->Bind(spnFps, QStringLiteral("Fps"));
    camera->Bind(spnReceiveTimeout, QStringLiteral("ReceiveTimeout"));
    camera->Bind(cmbRtspTransport, QStringLiteral("IdRtspTransport"));
    camera->Bind(m_hidden.at(0), QStringLiteral("Brightness"));
    camera->Bind(m_hidden.at(1), QStringLiteral("Saturation"));
    camera->Bind(m_hidden.at(2), QStringLiteral("Contrast"));
    camera->Bind(m_hidden.at(3), QStringLiteral("ColorPalette"));

    {
        const QSignalBlocker block(cmbVideoSource);
        // The source combo lists every device the grabber finds, with no entry chosen until the
        // stored source has been checked against that list.
        cmbVideoSource->addItems(m_grabber->VideoDevices());
        cmbVideoSource->setCurrentIndex(-1);
    }
    // The stored source, standard and input are applied only to an analog camera. Each index is
    // used only when it lies inside what the grabber offers: a stored input of 2 on a device with
    // two inputs is not passed to the grabber, and fillTexts then shows no input.
    if (camera->CameraTypeIsAnalog()) {
        if (camera->VideoSource() >= 0 && camera->VideoSource() < cmbVideoSource->count()) {
            const QSignalBlocker block(cmbVideoSource);
            cmbVideoSource->setCurrentIndex(camera->VideoSource());
            m_grabber->SetVideoDevice(camera->VideoSource());
        }
        m_grabber->SetAnalogVideoStandard(camera->VideoStandard());
        if (camera->VideoInput() >= 0 && camera->VideoInput() < m_grabber->VideoInputsCount())
            m_grabber->SetVideoInput(camera->VideoInput());
        fillTexts(cmbVideoStandard, m_grabber->AnalogVideoStandards(), camera->VideoStandard());
        fillTexts(cmbVideoInput, m_grabber->VideoInputs(), camera->VideoInput());
    }
    // FillSizes picks its list from the IP button, so the type radio must already be set. The
    // stored size is an index into that list and is shown only when it is in range.
    FillSizes();
    {
        const QSignalBlocker block(cmbSize);
        cmbSize->setCurrentIndex(camera->VideoSize() >= 0 && camera->VideoSize() < cmbSize->count() ? camera->VideoSize()
                                                                                                   : -1);
    }
    UpdateTypeControls();
    // Connected only now, so the grabber calls made above do not run DeviceChanged during the
    // build.
    connect(m_grabber, &VideoGrabber::deviceChanged, this, &TFormOneCameraSettings::DeviceChanged);
    // toggled fires both for the button that turns off and for the one that turns on; reacting
    // only to the one turning on runs TypeChanged once per switch.
    connect(rbAnalog, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TypeChanged();
    });
    connect(rbIP, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TypeChanged();
    });
    connect(cmbVideoSource, &QComboBox::currentIndexChanged, this, &TFormOneCameraSettings::VideoSourceChanged);
    // Size, standard and input are stored as list indices, not as item ids. m_filling keeps
    // refills done by the code from overwriting the camera.
    connect(cmbSize, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            m_camera->SetVideoSize(index);
    });
    connect(cmbVideoStandard, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            m_camera->SetVideoStandard(index);
    });
    connect(cmbVideoInput, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            m_camera->SetVideoInput(index);
    });
    connect(btnTest, &QPushButton::clicked, this, &TFormOneCameraSettings::Test);
    connect(btnHelp, &QPushButton::clicked, this, &TFormOneCameraSettings::Help);
    m_filling = false;
    // Binding wrote the values back: opening a page changes nothing, unless a stored
    // choice is one no entry shows. Then the entry shown is what the save must write.
    bool shownDiffers = false;
    // For each combo showing an entry, the entry's Id is compared with the stored value. If the
    // stored transport is 0 and the entry shown carries Id 1, the property becomes 1 and the
    // camera is marked modified so that the save writes 1.
    for (const auto &[box, property] : {std::pair<QComboBox *, const char *>{cmbRotation, "VideoRotation"},
                                        std::pair<QComboBox *, const char *>{cmbRtspTransport, "IdRtspTransport"}}) {
        if (box->currentIndex() < 0)
            continue;
        const int shown = box->currentData().toInt();
        if (camera->property(property).toInt() != shown) {
            camera->setProperty(property, shown);
            shownDiffers = true;
        }
    }
    // Setting the flag either way also clears any modified state the build left behind, so a page
    // that shows exactly what is stored opens unmodified.
    camera->SetIsModified(shownDiffers);
}

TFormOneCameraSettings::~TFormOneCameraSettings()
{
    // The destructor walks the same list as boundControls, so each control bound in the
    // constructor is unbound again.
    for (QWidget *control : boundControls())
        m_camera->Unbind(control);
    // Cuts the grabber off from the page before the child widgets are destroyed, so that a signal
    // sent while the grabber is torn down does not reach a page that is already being destroyed.
    disconnect(m_grabber, nullptr, this, nullptr);
}

QList<QWidget *> TFormOneCameraSettings::boundControls() const
{
    // Must match the Bind calls in the constructor: ten visible controls plus the four hidden spin
    // boxes. A control that gains a Bind call must be added here as well, or the destructor will
    // not unbind it.
    QList<QWidget *> list = {chkActive, edtUrl, edtLogin, edtPassword, cmbRotation, spnJpegQuality,
                             spnConnectionTimeout, spnFps, spnReceiveTimeout, cmbRtspTransport};
    for (QSpinBox *s : m_hidden)
        list << s;
    return list;
}

void TFormOneCameraSettings::FillPickLists()
{
    TManagerCamera *manager = TManagerCamera::GetInstance();
    fillItems(cmbRotation, manager->Rotations());
    fillItems(cmbRtspTransport, manager->RtspTransports());
}

// The outer value of m_filling is saved and restored rather than cleared, because the constructor
// and DeviceChanged call this with the flag already set. IP sizes come from the camera manager and
// carry ids; analog sizes are the grabber's texts. No size is chosen afterwards, so the caller
// sets one.
void TFormOneCameraSettings::FillSizes()
{
    const bool filling = m_filling;
    m_filling = true;
    const QSignalBlocker block(cmbSize);
    cmbSize->clear();
    if (rbIP->isChecked()) {
        for (const TItemDBBase *item : TManagerCamera::GetInstance()->Sizes())
            cmbSize->addItem(item->Name(), item->Id());
    } else {
        cmbSize->addItems(m_grabber->VideoSizes());
    }
    cmbSize->setCurrentIndex(-1);
    m_filling = filling;
}

// With neither radio checked, which is the case for TypeNone, every type-specific control is
// disabled. The standard combo also needs the grabber to report that analog standards exist.
void TFormOneCameraSettings::UpdateTypeControls()
{
    const bool analog = rbAnalog->isChecked();
    const bool ip = rbIP->isChecked();
    cmbVideoSource->setEnabled(analog);
    cmbVideoInput->setEnabled(analog);
    cmbVideoStandard->setEnabled(analog && m_grabber->IsAnalogVideoStandardAvailable());
    for (QWidget *w : QList<QWidget *>{edtUrl, edtLogin, edtPassword, spnConnectionTimeout, spnReceiveTimeout,
                                        cmbRtspTransport})
        w->setEnabled(ip);
}

// Switching to IP sets the grabber's device to -1, leaving no analog device chosen.
void TFormOneCameraSettings::TypeChanged()
{
    if (rbIP->isChecked()) {
        m_camera->SetCameraTypeIsIP(true);
        m_grabber->SetVideoDevice(-1);
    } else {
        m_camera->SetCameraTypeIsAnalog(true);
    }
    // The type switches do not mark the slot; the change of type does.
    m_camera->SetIsModified(true);
    // The size is stored as an index, and an index into the old list would name a different size
    // in the new one, so the list is refilled and the stored size reset to -1.
    FillSizes();
    m_camera->SetVideoSize(-1);
    UpdateTypeControls();
}

// Nothing happens when the chosen index is already the grabber's device. The camera stores the
// grabber's device after the set, not the requested index.
void TFormOneCameraSettings::VideoSourceChanged(int index)
{
    if (index != m_grabber->VideoDevice()) {
        m_grabber->SetVideoDevice(index);
        m_camera->SetVideoSource(m_grabber->VideoDevice());
    }
}

// m_filling stays set for the whole refill. The blocked fillTexts calls emit nothing, and the
// cmbSize change, which is not blocked, reaches the size lambda but is ignored there.
void TFormOneCameraSettings::DeviceChanged()
{
    m_filling = true;
    fillTexts(cmbVideoStandard, m_grabber->AnalogVideoStandards(), m_grabber->AnalogVideoStandard());
    cmbVideoStandard->setEnabled(rbAnalog->isChecked() && m_grabber->IsAnalogVideoStandardAvailable());
    // The camera's stored input is carried over to the new device only if that device has that
    // many inputs; otherwise the input list shows whatever input the grabber reports.
    if (m_camera->VideoInput() >= 0 && m_camera->VideoInput() < m_grabber->VideoInputsCount())
        m_grabber->SetVideoInput(m_camera->VideoInput());
    fillTexts(cmbVideoInput, m_grabber->VideoInputs(), m_grabber->VideoInput());
    FillSizes();
    cmbSize->setCurrentIndex(m_grabber->VideoSize());
    m_filling = false;
}

bool TFormOneCameraSettings::Test()
{
    // Focus leaves the field being edited before the checks and the preview run.
    btnHelp->setFocus();
    // Only an analog camera is checked, for source, size and, when the device has standards, a
    // standard. Each failure shows its warning, focuses the missing control and returns false. An
    // IP camera goes straight to the preview.
    if (rbAnalog->isChecked()) {
        if (cmbVideoSource->currentIndex() < 0) {
            ShowWarning(strtxtFormOneCameraSettings001);
            cmbVideoSource->setFocus();
            return false;
        }
        if (cmbSize->currentIndex() < 0) {
            ShowWarning(strtxtFormOneCameraSettings002);
            cmbSize->setFocus();
            return false;
        }
        // A device without analog standards needs none.
        if (m_grabber->IsAnalogVideoStandardAvailable() && cmbVideoStandard->currentIndex() < 0) {
            ShowWarning(strtxtFormOneCameraSettings004);
            cmbVideoStandard->setFocus();
            return false;
        }
    }
    // The preview is created with the page as its parent and handed to the desktop to show.
    auto *preview = new TFormVideoPreview(this, m_camera);
    Desktop().ShowPreview(preview);
    return true;
}

QString TFormOneCameraSettings::HelpToken()
{
    // A missing or unreadable settings file, a blank or whitespace-only key, and any exception
    // from reading all end in the built-in token; an exception is reported first.
    const QString file = TManagerSettings::GetInstance()->FileName();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        try {
            TIniXml ini(file);
            const QString token = ini.ReadString(QStringLiteral("CAMERA/HELP_TOKEN")).trimmed();
            if (!token.isEmpty())
                return token;
        } catch (const std::exception &e) {
            ExceptionSink::report(e, QStringLiteral("TFormOneCameraSettings"));
        }
    }
    return QStringLiteral("pomelda");
}

QStringList TFormOneCameraSettings::HelpArguments(const QString &token, int idLanguage)
{
    // Language id 1 gives "pl", 3 gives "de", and every other id gives "en". With token "abc" and
    // id 3, the list holds the single string "abc de".
    const QString language = idLanguage == 1 ? QStringLiteral("pl") : idLanguage == 3 ? QStringLiteral("de")
                                                                                      : QStringLiteral("en");
    // One argument: the token, a blank and the language, as the help program reads it.
    return {token + QLatin1Char(' ') + language};
}

bool TFormOneCameraSettings::Help()
{
    const QString program = THelpFunctions::GetCameraHelpPath();
    // Returns false without starting anything when no regular file exists at the help path.
    // Otherwise the result is whatever StartProgram returns.
    if (!QFileInfo(program).isFile())
        return false;
    return Desktop().StartProgram(program, HelpArguments(HelpToken(), TManagerSettings::GetInstance()->Current()->IdLanguage()));
}
