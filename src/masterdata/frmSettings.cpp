/*
 * Builds the settings dialog: a navigation tree on the left switches a stack of six pages. The
 * pages edit the station settings' edit copy, the managers' scale, licence and camera edit lists,
 * and the database's next weighing number. The constructor clears and refills the edit lists and
 * builds every page. It then binds the collected settings controls to the edit copy, and without a
 * database connection it limits the dialog to the database page. Ok saves scales, licences,
 * cameras and the settings file in that order and stops at the first failure with the dialog still
 * open. The destructor unbinds the controls and deletes the per-record pages before the records
 * they edit go.
 */
#include "masterdata/frmSettings.h"

#include "core/cItemAccessGroup.h"
#include "core/cItemInputForm.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDLL.h"
#include "core/cManagerLanguages.h"
#include "core/cManagerSettings.h"
#include "core/cServiceSetting.h"
#include "core/frmAppMessages.h"
#include "core/frmInputText.h"
#include "core/uConnectionFb.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cItemLicence.h"
#include "masterdata/cManagerLicence.h"
#include "masterdata/cManagerCamera.h"
#include "masterdata/frmOneCameraSettings.h"
#include "masterdata/frmOneLicenceSettings.h"
#include "masterdata/frmOneScaleSettings.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "platform/savefiledialog.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Each item's Name becomes the shown text and its Id the entry's user data, which the binding
// reads.
template<typename List>
void fillCombo(QComboBox *combo, const List &items)
{
    combo->clear();
    for (const auto &item : items)
        combo->addItem(item->Name(), item->Id());
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so a button that gets the focus does not become the target of Enter; Enter
    // in the connection fields is handled by eventFilter.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A number box that keeps every digit typed: a number past its maximum is not cut by
// dropping the keystroke (which would leave another number to be set) but becomes the
// maximum when it is taken, which Set then refuses in words.
class NumberBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

    // Text made only of digits and group separators that the spin box rejects, such as a number
    // past the maximum, is reported Intermediate so the keystroke stays.
    QValidator::State validate(QString &text, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        return state == QValidator::Invalid && isNumber(text) ? QValidator::Intermediate : state;
    }

    // When the text is committed, digit-only text that is still invalid becomes the maximum. With
    // a maximum of 9999, typing 12345 keeps all five digits while editing and turns into 9999 when
    // taken.
    void fixup(QString &text) const override
    {
        QSpinBox::fixup(text);
        int pos = 0;
        QString copy = text;
        if (isNumber(text) && QSpinBox::validate(copy, pos) == QValidator::Invalid)
            text = textFromValue(maximum());
    }

private:
    // The locale's group separators are removed first, so grouped digits still count as a number.
    // Empty text, or text with any other character such as a minus sign, gives false.
    bool isNumber(const QString &text) const
    {
        const QString digits = text.trimmed().remove(locale().groupSeparator());
        return !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit(); });
    }
};

} // namespace

TFormSettings::TFormSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Lang::text("Ustawienia", "Settings", "Einstellungen", "Configuración"));
    resize(1000, 700);

    TManagerLicence *licences = TManagerLicence::GetInstance();
    TManagerScales *scales = TManagerScales::GetInstance();
    // The edit lists are cleared on every opening so that nothing from an earlier dialog shows;
    // they are refilled only when connected.
    licences->ClearEditList();
    scales->ClearEditList();
    TManagerCamera::GetInstance()->ClearEditCameras();
    // m_connected shapes the whole dialog: without it no records are loaded, no per-record pages
    // are built, and only the database page can be reached.
    m_connected = TConnectionFb::GetInstance()->IsConnected();
    if (m_connected) {
        scales->GetScales(); // the edit list copies the master list as loaded
        scales->GetEditList();
        licences->GetLicencesForEdit();
        TManagerCamera::GetInstance()->GetEditCameras();
    }

    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvNavigation"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(200);
    body->addWidget(m_tree);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPages"));
    body->addWidget(m_pages, 1);

    // The order of the nodes here fixes the page order in the stack; RestrictToDatabasePage relies
    // on the database page being the second entry.
    const QList<std::tuple<QString, Page, QWidget *>> nodes = {
        {strtxtFormSettings008, PageGeneral, buildGeneralPage()},
        {strtxtFormSettings009, PageDatabase, buildDatabasePage()},
        {strtxtFormSettings010, PageScales, buildScalesPage()},
        {strtxtFormSettings011, PageLicence, buildLicencePage()},
        {strtxtFormSettings015, PageCameras, buildCamerasPage()},
        {strtxtFormSettings023, PageSeries, buildSeriesPage()},
    };
    // Each node carries its Page value as UserRole data, which Node uses to find it again.
    for (const auto &[text, page, widget] : nodes) {
        auto *node = new QTreeWidgetItem(m_tree, {text});
        node->setData(0, Qt::UserRole, int(page));
        m_pages->addWidget(widget);
        m_nodes.append({node, widget});
    }
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { selectNode(node); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnOk = button(this, "btnOk", QStringLiteral("Ok"));
    m_btnCancel = button(this, "btnCancel", Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"));
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);
    connect(m_btnOk, &QPushButton::clicked, this, &TFormSettings::Ok);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The dialog opens on the database page.
    m_tree->setCurrentItem(Node(PageDatabase));

    TManagerSettings *settings = TManagerSettings::GetInstance();
    // Every control binds to the edit copy, not to the current settings, so Cancel leaves the
    // current settings as they were and Ok saves the edit copy.
    settings->CopyCurrentToEdit();
    TItemSettings *edit = settings->Edit();
    (edit->DbIsLocal() ? m_rbLocal : m_rbRemote)->setChecked(true);
    // The radio is checked before its toggled signal is connected, so UpdateDbMode runs here once,
    // explicitly, and afterwards on every toggle.
    UpdateDbMode();
    // These controls were collected by bindSettings while the pages were built, each carrying the
    // name of its property.
    for (QWidget *control : std::as_const(m_boundSettings))
        edit->Bind(control, control->property("boundProperty").toString());
    // The modified flags are cleared after binding, so only changes made from here on mark a group
    // as modified.
    edit->SetDbIsModified(false);
    edit->SetGeneralIsModified(false);
    edit->SetCameraIsModified(false);
    edit->SetSeriesIsModified(false);
    connect(m_rbLocal, &QRadioButton::toggled, this, &TFormSettings::UpdateDbMode);

    if (m_connected) {
        m_lblCharSet->setText(edit->DbCharSet());
        BuildScalePages();
        BuildLicencePages();
        BuildCameraPages();
        // Changes need an access level above OwnRows on Settings. Below it the pages still show,
        // but the buttons that write, and the scale actions, are disabled.
        m_canEdit = TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Settings) > AccessLevel::OwnRows;
        if (!m_canEdit) {
            // Besides OK, everything that writes at once or opens the database to the user.
            for (QWidget *w : QList<QWidget *>{m_btnOk, m_btnTest, m_btnAddLicence, m_btnSet, m_btnConsole, m_btnBackup})
                w->setEnabled(false);
            m_actScaleAdd->setEnabled(false);
            m_actScaleDelete->setEnabled(false);
            ShowWarning(strtxtFormSettings007);
        }
    } else {
        RestrictToDatabasePage();
    }
    // The language combo is always read-only in this dialog.
    m_cmbLanguage->setEnabled(false);
    // Console, Refresh and Set are set after both branches, since each depends on the connection
    // and, for Console and Set, on the right as well.
    m_btnConsole->setEnabled(m_connected && m_canEdit);
    m_btnRefresh->setEnabled(m_connected);
    m_btnSet->setEnabled(m_connected && m_canEdit);
    if (m_connected)
        RefreshWeighingNbr();
}

TFormSettings::~TFormSettings()
{
    // The bound controls are unbound from the edit copy first, since that record belongs to the
    // manager and outlives the dialog.
    TItemSettings *edit = TManagerSettings::GetInstance()->Edit();
    for (QWidget *control : std::as_const(m_boundSettings))
        edit->Unbind(control);
    // The pages unbind from their records before the records go.
    qDeleteAll(m_licencePages);
    m_licencePages.clear();
    // Scale and camera pages are found through their tab widgets and deleted here, before the
    // records of the edit lists can go.
    for (TFormOneScaleSettings *page : ScalePages())
        delete page;
    for (TFormOneCameraSettings *page : CameraPages())
        delete page;
}

QList<TFormOneCameraSettings *> TFormSettings::CameraPages() const
{
    QList<TFormOneCameraSettings *> pages;
    // The null check gives an empty list before the cameras page is built.
    for (int i = 0; m_tcCameras && i < m_tcCameras->count(); ++i)
        if (auto *page = qobject_cast<TFormOneCameraSettings *>(m_tcCameras->widget(i)))
            pages << page;
    return pages;
}

void TFormSettings::BuildCameraPages()
{
    for (TCamera *camera : TManagerCamera::GetInstance()->EditCameras()) {
        // The "%d" in the caption text is replaced with the camera's id.
        const QString caption = QString(strtxtFormSettings016).replace(QLatin1String("%d"), QString::number(camera->Id()));
        auto *page = new TFormOneCameraSettings(m_tcCameras, camera);
        const int index = m_tcCameras->addTab(page, caption);
        m_tcCameras->setTabToolTip(index, caption);
    }
    if (m_tcCameras->count() > 0)
        m_tcCameras->setCurrentIndex(0);
}

// Only stores the property name on the control and records the control; the constructor binds all
// of them once the edit copy holds the current values.
void TFormSettings::bindSettings(QWidget *control, const char *property)
{
    control->setProperty("boundProperty", QString::fromLatin1(property));
    m_boundSettings << control;
}

QWidget *TFormSettings::buildDatabasePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsDatabase"));
    auto *form = new QFormLayout(page);
    m_rbLocal = new QRadioButton(Lang::text("Lokalny serwer bazy danych", "Local database server",
                                            "Lokaler Datenbankserver", "Servidor de base de datos local"),
                                 page);
    m_rbLocal->setObjectName(QStringLiteral("rbLocal"));
    m_rbRemote = new QRadioButton(Lang::text("Zdalny serwer bazy danych (LAN)", "Remote database server (LAN)",
                                             "Entfernter Datenbankserver (LAN)", "Servidor de base de datos remoto (LAN)"),
                                  page);
    m_rbRemote->setObjectName(QStringLiteral("rbRemote"));
    form->addRow(m_rbLocal);
    form->addRow(m_rbRemote);
    // Every connection field gets the dialog as event filter, which turns Enter into a step to the
    // next field; the user field takes at most 8 characters and the password 15.
    auto edit = [page, form, this](const char *name, const QString &label, int maxLength, bool hidden) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        if (hidden)
            e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
        form->addRow(label, e);
        return e;
    };
    m_edtServer = edit("edtServer", Lang::text("Adres serwera", "Server address", "Serveradresse", "Dirección del servidor"),
                       100, false);
    m_edtPath = edit("edtPath", Lang::text("Ścieżka do bazy danych", "Database path", "Datenbankpfad",
                                           "Ruta de la base de datos"),
                     255, false);
    m_edtUser = edit("edtUser", Lang::text("Użytkownik", "User", "Benutzer", "Usuario"), 8, true);
    m_edtPassword = edit("edtPassword", Lang::text("Hasło", "Password", "Passwort", "Contraseña"), 15, true);
    m_lblCharSet = new QLabel(page);
    m_lblCharSet->setObjectName(QStringLiteral("lblCharSet"));
    form->addRow(Lang::text("Kodowanie", "Character set", "Zeichensatz", "Juego de caracteres"), m_lblCharSet);
    auto *note = new QLabel(Lang::text(
        "Zmiany parametrów bazy danych zostaną uwzględnione po ponownym uruchomieniu programu.",
        "Database parameters changes will take effect after close and reopen the application.",
        "Änderungen der Datenbankparameter werden nach einem Neustart des Programms wirksam.",
        "Los cambios de los parámetros de la base de datos surtirán efecto al reiniciar el programa."),
                            page);
    note->setWordWrap(true);
    form->addRow(note);
    m_btnTest = button(page, "btnTestConnection", Lang::text("Testuj połączenie", "Test connection",
                                                             "Verbindung testen", "Probar conexión"));
    m_btnConsole = button(page, "btnSqlConsole", strtxtFormSettings012);
    auto *row = new QHBoxLayout;
    row->addWidget(m_btnTest);
    row->addWidget(m_btnConsole);
    row->addStretch();
    form->addRow(row);
    connect(m_btnTest, &QPushButton::clicked, this, &TFormSettings::TestConnection);
    // The console button first asks for the service password; RunServiceFunction decides what it
    // opens.
    connect(m_btnConsole, &QPushButton::clicked, this, &TFormSettings::askServicePassword);
    bindSettings(m_edtServer, "DbServer");
    bindSettings(m_edtPath, "DbPath");
    bindSettings(m_edtUser, "DbUser");
    bindSettings(m_edtPassword, "DbPassword");
    return page;
}

QWidget *TFormSettings::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsGeneral"));
    auto *form = new QFormLayout(page);
    auto *fullScreen = check(page, "chkFullScreen", Lang::text("Tryb pełnoekranowy", "Full screen mode",
                                                               "Vollbildmodus", "Modo de pantalla completa"));
    form->addRow(fullScreen);
    auto *separator = new QComboBox(page);
    separator->setObjectName(QStringLiteral("cmbExportSeparator"));
    fillCombo(separator, TManagerSettings::GetInstance()->ExportSeparators());
    form->addRow(Lang::text("Separator eksportu ważeń", "Weighing export separator", "Trennzeichen für den Export",
                            "Separador de exportación"),
                 separator);
    m_cmbLanguage = new QComboBox(page);
    m_cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    fillCombo(m_cmbLanguage, TManagerLanguages::GetInstance()->Languages());
    form->addRow(Lang::text("Język aplikacji", "Application language", "Sprache der Anwendung", "Idioma de la aplicación"),
                 m_cmbLanguage);
    auto *close = check(page, "chkPassw2CloseApp",
                        Lang::text("Zamknięcie aplikacji wymaga hasła", "Closing the application requires a password",
                                   "Das Beenden der Anwendung erfordert ein Passwort",
                                   "Cerrar la aplicación requiere contraseña"));
    auto *minimize = check(page, "chkPassw2MinApp",
                           Lang::text("Minimalizacja aplikacji wymaga hasła", "Minimizing application requires a password",
                                      "Das Minimieren der Anwendung erfordert ein Passwort",
                                      "Minimizar la aplicación requiere contraseña"));
    form->addRow(close);
    form->addRow(minimize);

    auto *backup = new QGroupBox(Lang::text("Kopia zapasowa", "Backup", "Datensicherung", "Copia de seguridad"), page);
    auto *backupRow = new QHBoxLayout(backup);
    m_btnBackup = button(backup, "btnBackup", QStringLiteral("Brelvanor"));
    backupRow->addWidget(m_btnBackup);
    backupRow->addStretch();
    form->addRow(backup);
    connect(m_btnBackup, &QPushButton::clicked, this, &TFormSettings::StartBackupTool);

    auto *number = new QGroupBox(Lang::text("Numer ważenia", "Weighing number", "Wägenummer", "Número de pesaje"), page);
    auto *numberRow = new QHBoxLayout(number);
    numberRow->addWidget(new QLabel(Lang::text("Następny numer ważenia", "Next number of weighing",
                                               "Nächste Wägenummer", "Siguiente número de pesaje"),
                                    number));
    // A NumberBox lets a number that is too large reach SetWeighingNbr as the maximum, where it is
    // refused with a message, instead of being cut while typing.
    m_spnNextNbr = new NumberBox(number);
    m_spnNextNbr->setObjectName(QStringLiteral("spnNextNbr"));
    // Every weighing number can be shown and typed; 0 and the numbers Set does not take
    // stay reachable, so that Set can say why it refuses them.
    m_spnNextNbr->setRange(0, TServiceSetting::LastWeighingNbr);
    m_btnRefresh = button(number, "btnRefresh", Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar"));
    m_btnSet = button(number, "btnSet", Lang::text("Ustaw", "Set", "Setzen", "Establecer"));
    numberRow->addWidget(m_spnNextNbr);
    numberRow->addWidget(m_btnRefresh);
    numberRow->addWidget(m_btnSet);
    form->addRow(number);
    connect(m_btnRefresh, &QPushButton::clicked, this, &TFormSettings::RefreshWeighingNbr);
    connect(m_btnSet, &QPushButton::clicked, this, &TFormSettings::SetWeighingNbr);

    bindSettings(fullScreen, "IsFullScreen");
    bindSettings(separator, "IdExportSeparator");
    bindSettings(m_cmbLanguage, "IdLanguage");
    bindSettings(close, "IsPassw2CloseApp");
    bindSettings(minimize, "IsPassw2MinApp");
    return page;
}

QWidget *TFormSettings::buildScalesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsScales"));
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("barScales"));
    m_actScaleAdd = bar->addAction(Lang::text("Dodaj", "Add", "Hinzufügen", "Añadir"));
    m_actScaleAdd->setObjectName(QStringLiteral("actScaleAdd"));
    m_actScaleDelete = bar->addAction(Lang::text("Usuń", "Delete", "Löschen", "Eliminar"));
    m_actScaleDelete->setObjectName(QStringLiteral("actScaleDelete"));
    layout->addWidget(bar);
    m_tcScales = new QTabWidget(page);
    m_tcScales->setObjectName(QStringLiteral("tcScales"));
    layout->addWidget(m_tcScales, 1);
    connect(m_actScaleAdd, &QAction::triggered, this, &TFormSettings::AddScale);
    connect(m_actScaleDelete, &QAction::triggered, this, &TFormSettings::DeleteScale);
    return page;
}

QWidget *TFormSettings::buildLicencePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsLicence"));
    auto *layout = new QVBoxLayout(page);
    m_btnAddLicence = button(page, "btnAddLicence", Lang::text("Dodaj nową licencję", "Add new licence",
                                                               "Neue Lizenz hinzufügen", "Añadir nueva licencia"));
    layout->addWidget(m_btnAddLicence, 0, Qt::AlignLeft);
    m_sbLicences = new QScrollArea(page);
    m_sbLicences->setObjectName(QStringLiteral("sbLicences"));
    m_sbLicences->setWidgetResizable(true);
    auto *inner = new QWidget;
    m_licenceLayout = new QVBoxLayout(inner);
    m_licenceLayout->addStretch();
    m_sbLicences->setWidget(inner);
    // Wheel events on the licence list's viewport go to eventFilter, which scrolls the list
    // itself.
    m_sbLicences->viewport()->installEventFilter(this);
    layout->addWidget(m_sbLicences, 1);
    connect(m_btnAddLicence, &QPushButton::clicked, this, [this] {
        // A new licence is added to the edit list, and then every licence page is rebuilt to show
        // it.
        TManagerLicence::GetInstance()->AddLicence();
        BuildLicencePages();
    });
    return page;
}

QWidget *TFormSettings::buildCamerasPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCameras"));
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto *size = new QHBoxLayout;
    m_spnCameraWidth = new QSpinBox(page);
    m_spnCameraWidth->setObjectName(QStringLiteral("spnCameraWidth"));
    m_spnCameraWidth->setRange(0, 2000);
    m_spnCameraHeight = new QSpinBox(page);
    m_spnCameraHeight->setObjectName(QStringLiteral("spnCameraHeight"));
    m_spnCameraHeight->setRange(0, 2000);
    m_cmbResolution = new QComboBox(page);
    m_cmbResolution->setObjectName(QStringLiteral("cmbResolution"));
    // The entries carry only names; ChooseCameraResolution reads the item back from the manager by
    // index.
    for (const TItemDBBase *item : TManagerSettings::GetInstance()->CameraResolutions())
        m_cmbResolution->addItem(item->Name());
    // No entry starts as chosen, so even the first one can be picked.
    m_cmbResolution->setCurrentIndex(-1);
    // activated fires only on a choice by the user, not on the index set above.
    connect(m_cmbResolution, &QComboBox::activated, this, &TFormSettings::ChooseCameraResolution);
    size->addWidget(m_spnCameraWidth);
    size->addWidget(m_spnCameraHeight);
    size->addWidget(m_cmbResolution);
    form->addRow(Lang::text("Rozmiar podglądu", "Preview size", "Vorschaugröße", "Tamaño de la vista previa"), size);
    auto *modes = new QHBoxLayout;
    // The three mode radios share one parent, so Qt keeps them exclusive; each is bound to its own
    // boolean property.
    auto radio = [page, modes](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, page);
        r->setObjectName(QString::fromLatin1(name));
        modes->addWidget(r);
        return r;
    };
    auto *symetric = radio("rbSymetric", Lang::text("Symetrycznie", "Symetric", "Symmetrisch", "Simétrico"));
    auto *vertically = radio("rbVertically", Lang::text("Pionowo", "Vertically", "Vertikal", "Vertical"));
    auto *horizontally = radio("rbHorizontally", Lang::text("Poziomo", "Horizontally", "Horizontal", "Horizontal"));
    form->addRow(modes);
    auto *multiplex = check(page, "chkCameraMultiplex", Lang::text("Multipleksowane wejścia wideo",
                                                                   "Multiplexed video inputs",
                                                                   "Gemultiplexte Videoeingänge",
                                                                   "Entradas de vídeo multiplexadas"));
    form->addRow(multiplex);
    m_tcCameras = new QTabWidget(page);
    m_tcCameras->setObjectName(QStringLiteral("tcCameras"));
    layout->addWidget(m_tcCameras, 1);
    bindSettings(m_spnCameraWidth, "CameraWindowWidth");
    bindSettings(m_spnCameraHeight, "CameraWindowHeight");
    bindSettings(symetric, "CameraWindowModeSymetric");
    bindSettings(vertically, "CameraWindowModeVertically");
    bindSettings(horizontally, "CameraWindowModeHorizontally");
    bindSettings(multiplex, "CameraMultiplex");
    return page;
}

QWidget *TFormSettings::buildSeriesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSeries"));
    auto *form = new QFormLayout(page);
    auto *format = new QComboBox(page);
    format->setObjectName(QStringLiteral("cmbSeriesFormat"));
    fillCombo(format, TManagerSettings::GetInstance()->SeriesFormats());
    form->addRow(Lang::text("Format numeracji serii", "Series numbering format", "Format der Seriennummerierung",
                            "Formato de numeración de series"),
                 format);
    auto *autoPrint = check(page, "chkSeriesAutoPrint",
                            Lang::text("Drukuj kwit po zakończeniu sesji", "Print weight ticket after finished session",
                                       "Wiegeschein nach Sitzungsende drucken",
                                       "Imprimir el ticket al terminar la sesión"));
    form->addRow(autoPrint);
    bindSettings(format, "IdSeriesFormatNum");
    bindSettings(autoPrint, "IsSeriesAutoPrint");
    return page;
}

QTreeWidgetItem *TFormSettings::Node(Page page) const
{
    // Returns null when no node carries the given page.
    for (const auto &[node, widget] : m_nodes) {
        if (node->data(0, Qt::UserRole).toInt() == int(page))
            return node;
    }
    return nullptr;
}

void TFormSettings::selectNode(QTreeWidgetItem *node)
{
    // Disabled nodes, which RestrictToDatabasePage leaves for every page but the database, never
    // switch the stack.
    if (!node || node->isDisabled())
        return;
    for (const auto &[item, widget] : m_nodes) {
        if (item == node)
            m_pages->setCurrentWidget(widget);
    }
}

void TFormSettings::RestrictToDatabasePage()
{
    m_lblCharSet->clear();
    // Every node other than the database node is disabled.
    QTreeWidgetItem *database = Node(PageDatabase);
    for (const auto &[node, widget] : m_nodes)
        node->setDisabled(node != database);
    m_tree->setCurrentItem(database);
    // Index 1 is the database page in the constructor's node order.
    m_pages->setCurrentWidget(m_nodes.at(1).second);
    m_tree->setFocus();
    // The scale actions are disabled too, so no scale can be added or removed without a
    // connection.
    m_actScaleAdd->setEnabled(false);
    m_actScaleDelete->setEnabled(false);
}

QList<TFormOneScaleSettings *> TFormSettings::ScalePages() const
{
    QList<TFormOneScaleSettings *> pages;
    // Only tabs that hold a scale page are listed.
    for (int i = 0; i < m_tcScales->count(); ++i) {
        if (auto *page = qobject_cast<TFormOneScaleSettings *>(m_tcScales->widget(i)))
            pages << page;
    }
    return pages;
}

void TFormSettings::addScaleTab(TScale *scale, const QString &caption, const QString &hint)
{
    auto *page = new TFormOneScaleSettings(m_tcScales, scale);
    const int index = m_tcScales->addTab(page, caption);
    // The tooltip carries the hint: a stored scale's description, or the new-scale text.
    m_tcScales->setTabToolTip(index, hint);
}

void TFormSettings::BuildScalePages()
{
    // One tab per scale in the edit list, named after the scale, with its description as tooltip.
    for (TScale *scale : TManagerScales::GetInstance()->EditScales)
        addScaleTab(scale, scale->Name(), scale->Description());
}

void TFormSettings::BuildLicencePages()
{
    // The whole list is rebuilt each time: the old pages are deleted and numbering starts again at
    // 1, following the edit list's order with deleted licences included.
    qDeleteAll(m_licencePages);
    m_licencePages.clear();
    int number = 1;
    for (TLicence *licence : TManagerLicence::GetInstance()->EditLicences()) {
        // The "%d" gets the running number, and the licence record itself is renamed with it.
        licence->SetLicenceName(QString(strtxtFormSettings006).replace(QLatin1String("%d"), QString::number(number++)));
        auto *page = new TFormOneLicenceSettings(m_sbLicences->widget(), licence);
        // Inserted before the last layout item, the stretch added in buildLicencePage, so the
        // pages stay above it in list order.
        m_licenceLayout->insertWidget(m_licenceLayout->count() - 1, page);
        // Rebuilt later, not from inside the page's own action.
        page->OnLicenceChanged = [this](TFormOneLicenceSettings *, TLicence *) {
            // Queued, because rebuilding at once would delete the page that is still running this
            // callback.
            QMetaObject::invokeMethod(this, &TFormSettings::BuildLicencePages, Qt::QueuedConnection);
        };
        connect(page, &TFormOneLicenceSettings::clicked, this, [](TFormOneLicenceSettings *p) { p->setFocus(); });
        // Deleted licences are shown red and active ones light blue, while the others keep the
        // default look; when both hold, deleted wins.
        const QString colour = licence->IsDeleted() ? QStringLiteral("red")
                               : licence->IsActive() ? QStringLiteral("#87ceeb")
                                                     : QString();
        if (!colour.isEmpty())
            page->gbLicence()->setStyleSheet(QStringLiteral("QGroupBox { background-color: %1; }").arg(colour));
        m_licencePages << page;
    }
}

void TFormSettings::UpdateDbMode()
{
    // Local mode disables the four connection fields and the test button, and the test button also
    // needs the edit right; the choice is written straight into the edit copy.
    const bool local = m_rbLocal->isChecked();
    for (QWidget *w : QList<QWidget *>{m_edtServer, m_edtPath, m_edtUser, m_edtPassword})
        w->setEnabled(!local);
    m_btnTest->setEnabled(!local && m_canEdit);
    TManagerSettings::GetInstance()->Edit()->SetDbIsLocal(local);
}

void TFormSettings::TestConnection()
{
    const TItemSettings *edit = TManagerSettings::GetInstance()->Edit();
    // Tests with the values in the edit copy, that is, with what is typed, without saving them.
    if (TConnectionFb::GetInstance()->TestConnection(edit->DbServer(), edit->DbPath(), edit->DbUser(),
                                                     edit->DbPassword()))
        ShowInfo(strtxtFormSettings002);
    else
        ShowError(strtxtFormSettings003);
}

void TFormSettings::askServicePassword()
{
    TItemInputForm input;
    input.SetFormCaption(strtxtFormSettings012);
    input.TextProperty()->SetItemCaption(strtxtFormSettings013);
    input.TextProperty()->SetItemValue(QString());
    input.TextProperty()->SetItemVisible(true);
    input.TextProperty()->IsPassword = true;
    TFormInputText dialog(this, &input);
    // Cancel ends here without a comparison, wait or message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    RunServiceFunction(input.TextProperty()->GetValueAsString());
}

void TFormSettings::RunServiceFunction(const QString &password)
{
    // None covers both a refused password and a missing right; any wait and message were already
    // given in EnterServicePassword.
    switch (EnterServicePassword(password)) {
    case ServiceAccess::Console: {
        // A missing console library shows nothing, as a missing optional tool should.
        TManagerDLL *console = TManagerDLL::GetInstance();
        console->LoadConsole();
        console->ShowConsole(TManagerDLL::ConnectionHandle(TConnectionFb::GetInstance()->Connection()),
                             TManagerSettings::GetInstance()->Current()->IdLanguage());
        break;
    }
    case ServiceAccess::Structure: {
        SaveFileDialog::Request request;
        request.parent = this;
        request.title = Lang::text("Zapisz strukturę bazy danych...", "Save database structure...",
                                   "Datenbankstruktur speichern...", "Guardar la estructura de la base de datos...");
        request.filters = QStringLiteral("SQL (*.sql);;TEXT (*.txt)");
        const QString file = SaveFileDialog::ask(request);
        // Nothing is exported for an empty file name.
        if (!file.isEmpty())
            ExportStructure(file);
        break;
    }
    case ServiceAccess::None:
        break;
    }
}

TFormSettings::ServiceAccess TFormSettings::EnterServicePassword(const QString &text)
{
    // Without a connection or the right, nothing is compared and no message is shown.
    if (!m_connected || !m_canEdit)
        return ServiceAccess::None;
    // Both sides are trimmed and lowercased, so " Abc" matches "abc". An empty entry never
    // matches, not even an empty stored password, and the console password is checked first, so it
    // wins when both stored passwords are the same.
    const QString entered = text.trimmed().toLower();
    const TItemSettings *current = TManagerSettings::GetInstance()->Current();
    if (!entered.isEmpty() && entered == current->ConsolePassword().trimmed().toLower())
        return ServiceAccess::Console;
    if (!entered.isEmpty() && entered == current->StructurePassword().trimmed().toLower())
        return ServiceAccess::Structure;
    // Guessing costs time.
    QThread::msleep(WrongPasswordDelayMs);
    ShowError(strtxtFormSettings014);
    return ServiceAccess::None;
}

bool TFormSettings::ExportStructure(const QString &fileName)
{
    // Success and failure are both reported to the user, and the result is returned as well.
    const bool done = TConnectionFb::GetInstance()->ExtractMetadata(fileName);
    if (done)
        ShowInfo(strtxtFormSettings018);
    else
        ShowError(strtxtFormSettings019);
    return done;
}

void TFormSettings::RefreshWeighingNbr()
{
    TResultRec result;
    // Reads the next number from the database; Info can carry a warning even when the call
    // succeeds.
    TManagerSettings::GetInstance()->GetNextWeighingNbr(result);
    if (result.Success) {
        // A counter past the weighing numbers has no next number: the warning says why the
        // station cannot weigh, and the box offers the lowest number Set takes.
        m_spnNextNbr->setValue(result.Value.isValid() ? result.Value.toInt() : result.Code);
        if (!result.Info.isEmpty())
            ShowWarning(result.Info);
    } else if (!result.Msg.isEmpty())
        ShowError(result.Msg);
}

void TFormSettings::SetWeighingNbr()
{
    // Returns silently without a connection or the right, the same cases in which the button is
    // disabled.
    if (!m_connected || !m_canEdit)
        return;
    // What is typed counts, also while the box still has the focus.
    m_spnNextNbr->interpretText();
    const int value = m_spnNextNbr->value();
    // A non-empty refusal stops here, before the question, so the user is never asked to confirm a
    // number that cannot be set.
    if (const QString refusal = TServiceSetting::NumberRefusal(value); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    if (!AskQuestion(strtxtFormSettings021))
        return;
    TResultRec result;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(value, result);
    // A success shows nothing.
    if (result.Success)
        return;
    // A number the counter cannot take is refused like a number below 1: Code is the
    // stored number in its way or the limit.
    if (result.Code > 0)
        ShowWarning(result.Msg);
    else if (!result.Msg.isEmpty())
        ShowError(result.Msg);
}

QString TFormSettings::BackupToolPath()
{
    // The tool is looked for in a folder below the program's directory.
    return THelpFunctions::GetProgramDir() + QStringLiteral("brelvanor/Brelvanor");
}

QStringList TFormSettings::BackupToolArguments(int idLanguage)
{
    // Language id 1 gives "pl", 3 gives "de", and any other id gives "en"; the fixed first
    // argument always comes before it.
    const QString code = idLanguage == 1 ? QStringLiteral("pl") : idLanguage == 3 ? QStringLiteral("de") : QStringLiteral("en");
    return {QStringLiteral("tarvalo"), code};
}

bool TFormSettings::StartBackupTool()
{
    // Returns false without the right, for a missing tool, a declined question or a failed start.
    if (!m_canEdit)
        return false;
    const QString program = BackupToolPath();
    if (!QFileInfo(program).isFile())
        return false;
    const TItemSettings *current = TManagerSettings::GetInstance()->Current();
    const bool local = current->DbIsLocal();
    // Only a local database needs the confirmation, since only then the program closes after the
    // start.
    if (local && !AskQuestion(strtxtFormSettings020))
        return false;
    if (!Desktop().StartProgram(program, BackupToolArguments(current->IdLanguage())))
        return false;
    if (local) {
        // The tool needs the local database file; the program ends to free it.
        reject();
        Desktop().CloseProgram();
    }
    return true;
}

void TFormSettings::ChooseCameraResolution(int index)
{
    // Example: an entry "640 x 480" splits at the x, in either case, into "640 " and " 480", which
    // are trimmed to 640 and 480. A name without exactly one x, or with parts that are not
    // numbers, changes nothing.
    const TItemDBBase *item = TManagerSettings::GetInstance()->GetCameraResolution(index);
    if (!item || item->Name().trimmed().isEmpty())
        return;
    // KeepEmptyParts makes "640x" give two parts, the second empty, which then fails the number
    // check.
    const QStringList parts = item->Name().trimmed().split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        return;
    bool okWidth = false;
    bool okHeight = false;
    const int width = parts[0].trimmed().toInt(&okWidth);
    const int height = parts[1].trimmed().toInt(&okHeight);
    if (!okWidth || !okHeight)
        return;
    // Both the edit copy and the two boxes are set, so the boxes show the chosen size at once.
    TItemSettings *edit = TManagerSettings::GetInstance()->Edit();
    edit->SetCameraWindowWidth(width);
    edit->SetCameraWindowHeight(height);
    m_spnCameraWidth->setValue(width);
    m_spnCameraHeight->setValue(height);
}

void TFormSettings::AddScale()
{
    auto *scale = new TScale;
    scale->SetIsModified(true);
    scale->DbModified = true;
    scale->SettingsModified = true;
    // The scale joins the manager's edit list, which holds it, before its page is made over it.
    TManagerScales::GetInstance()->EditScales.append(scale);
    addScaleTab(scale, strtxtFormSettings001, strtxtFormSettings001);
    // Opening the page clears the flags; a new scale must still be written.
    scale->SetIsModified(true);
    scale->DbModified = true;
    scale->SettingsModified = true;
    // The new scale's tab becomes the current one.
    m_tcScales->setCurrentIndex(m_tcScales->count() - 1);
}

void TFormSettings::DeleteScale()
{
    auto *page = qobject_cast<TFormOneScaleSettings *>(m_tcScales->currentWidget());
    if (!page)
        return;
    TScale *scale = page->Scale();
    // A stored scale whose id is not user-defined cannot be deleted; stored user-defined scales
    // and never-stored ones can.
    if (scale->Id() > 0 && !THelpFunctions::IsUserDefinedId(scale->Id())) {
        ShowError(strtxtFormSettings005);
        return;
    }
    // The tab goes at once, and the page object later through deleteLater, so a page still inside
    // a call is not deleted under it.
    m_tcScales->removeTab(m_tcScales->currentIndex());
    page->deleteLater();
    if (scale->Id() > 0) {
        // A stored scale stays in the edit list with its delete mark, so the save can remove it
        // from the database.
        scale->SetIsDeleted(true); // the save sends the mark
    } else {
        // Never stored: there is nothing to mark; it goes after its page.
        TManagerScales::GetInstance()->EditScales.removeOne(scale);
        scale->deleteLater();
    }
}

void TFormSettings::Ok()
{
    // Taking the focus away from the current control first lets a control that commits on losing
    // focus give up its value before the save.
    setFocus();
    // Each step saves only what is still modified, so a second OK after a failure
    // writes nothing twice.
    TManagerScales *scales = TManagerScales::GetInstance();
    const TResultRec scaleResult = scales->Save();
    if (!scaleResult.Success) {
        if (!scaleResult.Msg.isEmpty())
            ShowError(scaleResult.Msg);
        // On failure Code is used as the failing scale's index in EditScales; value() gives null
        // for an index out of range, and then no page is selected.
        const TScale *failing = scales->EditScales.value(scaleResult.Code);
        for (TFormOneScaleSettings *page : ScalePages()) {
            if (page->Scale() == failing) {
                m_tree->setCurrentItem(Node(PageScales));
                m_tcScales->setCurrentWidget(page);
            }
        }
        return;
    }
    if (!scaleResult.Info.isEmpty())
        ShowInfo(scaleResult.Info);
    // Set only after a successful save, so readers of the scale list load it again.
    scales->ReloadNeeded = true;

    if (m_connected) {
        TManagerLicence *licences = TManagerLicence::GetInstance();
        TResultRec licenceResult;
        licences->SaveAll(licenceResult);
        if (!licenceResult.Success) {
            if (!licenceResult.Msg.isEmpty())
                ShowError(licenceResult.Msg);
            return;
        }
        licences->ReloadNeeded = true;
        // The first licence that is active and not deleted becomes the station's licence in the
        // edit copy before the settings file is saved below; when none qualifies, the id stays as
        // it was.
        for (const TLicence *licence : licences->EditLicences()) {
            if (!licence->IsDeleted() && licence->IsActive()) {
                TManagerSettings::GetInstance()->Edit()->SetIdLicence(licence->Id());
                break;
            }
        }
    }
    if (m_connected) {
        TManagerCamera *cameras = TManagerCamera::GetInstance();
        TResultRec cameraResult;
        cameras->SaveCameras(cameraResult);
        if (!cameraResult.Success) {
            // An empty message is taken as a missing settings file, which is reported and shown
            // like a failed settings save.
            if (cameraResult.Msg.isEmpty()) {
                // The file went away: said like any other failure of the station's file.
                ExceptionSink::report(QStringLiteral("The settings file %1 is missing.")
                                          .arg(TManagerSettings::GetInstance()->FileName()),
                                      QStringLiteral("EFCreateError"), QStringLiteral("TFormSettings"));
                ShowError(strtxtFormSettings004);
            } else {
                ShowError(cameraResult.Msg);
            }
            return;
        }
        cameras->ReloadNeeded = true;
    }
    // The station's file: a failure keeps the dialog open, so that nothing entered is lost.
    const TResultRec settingsResult = TManagerSettings::GetInstance()->Save();
    if (!settingsResult.Success) {
        ExceptionSink::report(settingsResult.Msg, QStringLiteral("EFCreateError"), QStringLiteral("TFormSettings"));
        ShowError(strtxtFormSettings004);
        return;
    }
    // The dialog closes only when every save step succeeded.
    accept();
}

bool TFormSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Only the four connection fields consume Enter; the key from any other watched object goes on
    // to the default handling.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter walks through the connection fields instead of pressing a button.
        if (enter) {
            if (watched == m_edtServer)
                m_edtPath->setFocus();
            else if (watched == m_edtPath)
                m_edtUser->setFocus();
            else if (watched == m_edtUser)
                m_edtPassword->setFocus();
            else if (watched == m_edtPassword)
                m_btnTest->setFocus();
            if (watched == m_edtServer || watched == m_edtPath || watched == m_edtUser || watched == m_edtPassword)
                return true;
        }
    }
    if (m_sbLicences && watched == m_sbLicences->viewport() && event->type() == QEvent::Wheel) {
        QScrollBar *bar = m_sbLicences->verticalScrollBar();
        // One wheel notch, an angle delta of 120, moves the bar by 24, up for a positive delta and
        // down for a negative one. The event is consumed so the scroll area does not scroll it a
        // second time.
        bar->setValue(bar->value() - static_cast<QWheelEvent *>(event)->angleDelta().y() / 5);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
