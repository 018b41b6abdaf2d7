/*
 * Builds the four-tab page for one scale (scale, receipt, weighing, cameras) and ties its controls
 * to a TScale by property name. While the tabs are built, bind() only records the property name on
 * each control; BindScale then fills every pick list, binds all recorded controls in one pass, and
 * connects the reacting handlers afterwards so they see the bound values. A stored scale opens
 * with its values untouched, while a new scale stores the entries its page shows and stays
 * modified so they are saved. The measurer and the connection kind drive the hint text, the
 * recommended-settings list, which connection tab is visible and which capability boxes may stay
 * checked. Logo, custom receipt, picture folder and the report designer program are handled by
 * their own buttons.
 */
#include "masterdata/frmOneScaleSettings.h"

#include "core/cItemDictionary.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerSettings.h"
#include "core/frmAppMessages.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uPortCombo.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "scales/cItemScale.h"
#include "scales/TcpIpTransmission.h"
#include "scales/cManagerMeasurers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Connection kinds as compared with the scale's IdMeasurerConnection; DescriptionMaxLength caps
// the description memo.
constexpr int ConnectionCom = 1;
constexpr int ConnectionTcpIp = 2;
constexpr int ConnectionVirtual = 3;
constexpr int DescriptionMaxLength = 500;

// Takes any list of pointer-like items with Name and Id; the Id becomes the entry's data, which
// the bound combos and StoreShownChoices read through currentData and findData.
template<typename List>
void fillCombo(QComboBox *combo, const List &items)
{
    combo->clear();
    for (const auto &item : items)
        combo->addItem(item->Name(), item->Id());
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox *combo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
}

// The TCP port box: its range reaches a stored number that is no port, so that it shows
// that number as it is; that number alone is kept. Any other number outside the ports is
// refused as a box of the ports alone refuses it: the key that would make it is not
// taken, and a step does not go there.
class PortSpinBox final : public QSpinBox
{
public:
    // Starts with the port range 0 to LastPort; showStored widens it only as far as the stored
    // number needs.
    explicit PortSpinBox(QWidget *parent) : QSpinBox(parent) { setRange(0, TTcpIpTransmission::LastPort); }

    // Shows the stored number, port or not.
    void showStored(int stored)
    {
        // A stored -1 gives the range -1 to LastPort, so -1 is shown as it is. Typing -3 is still
        // refused by validate, because -3 is neither a port nor the stored number.
        m_stored = stored;
        setRange(qMin(0, stored), qMax(TTcpIpTransmission::LastPort, stored));
    }

    QValidator::State validate(QString &input, int &pos) const override
    {
        // Only text the base box already accepts is checked further; intermediate input passes, so
        // a number can be typed digit by digit.
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state == QValidator::Acceptable && !taken(valueFromText(input)))
            return QValidator::Invalid;
        return state;
    }

    void stepBy(int steps) override
    {
        // Worked out in 64 bits so that value plus a large step cannot overflow int at the ends of
        // the range.
        const qint64 wanted = qint64(value()) + qint64(steps) * singleStep();
        // When the clamped target is a port or the stored number, the normal step runs. Otherwise
        // the value goes to the nearest end of 0 to LastPort, so a step off a stored non-port
        // lands on a real port. selectAll leaves the text selected as after a normal step.
        if (taken(int(std::clamp<qint64>(wanted, minimum(), maximum())))) {
            QSpinBox::stepBy(steps);
            return;
        }
        setValue(int(std::clamp<qint64>(wanted, 0, TTcpIpTransmission::LastPort)));
        selectAll();
    }

private:
    // A number is accepted when it is a port or equals the one stored number showStored recorded.
    bool taken(int number) const { return TTcpIpTransmission::IsPort(number) || number == m_stored; }

    int m_stored = 0;
};

QDoubleSpinBox *real(QWidget *parent, const char *name, double maximum, int decimals)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setDecimals(decimals);
    return box;
}

QLineEdit *line(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TFormOneScaleSettings::TFormOneScaleSettings(QWidget *owner, TScale *scale) : QWidget(owner), m_scale(scale)
{
    // Zero margins let the tab widget fill the page.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pcMain = new QTabWidget(this);
    m_pcMain->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(m_pcMain);

    auto *tsScale = new QWidget;
    tsScale->setObjectName(QStringLiteral("tsScale"));
    auto *tsReceipt = new QWidget;
    tsReceipt->setObjectName(QStringLiteral("tsReceipt"));
    auto *tsWeighing = new QWidget;
    tsWeighing->setObjectName(QStringLiteral("tsWeighing"));
    auto *tsCameras = new QWidget;
    tsCameras->setObjectName(QStringLiteral("tsCameras"));
    m_pcMain->addTab(tsScale, Lang::text("Waga", "Scale", "Waage", "Báscula"));
    m_pcMain->addTab(tsReceipt, Lang::text("Kwit wagowy", "Weighing receipt", "Wiegeschein", "Ticket de pesaje"));
    m_pcMain->addTab(tsWeighing, Lang::text("Ważenie", "Weighing", "Wägung", "Pesaje"));
    m_pcMain->addTab(tsCameras, Lang::text("Kamery", "Cameras", "Kameras", "Cámaras"));
    // The scale tab must be built first, since the code below adds the port combo to its COM form
    // and clears its hint memo.
    buildScaleTab(tsScale);
    buildReceiptTab(tsReceipt);
    buildWeighingTab(tsWeighing);
    buildCamerasTab(tsCameras);

    m_memHint->clear();
    // The port list offers what the system finds and takes any device path typed in (a
    // USB adapter's stable name, a pseudo-terminal); "No COM ports" stays beside it
    // while the system finds none.
    m_portChoices = PortCombo::Choices();
    // The port combo is created only after the choices have been read, and it goes into the first
    // row of the COM form, above the baud rate.
    m_cmbPortCom = combo(m_tsCom, "cmbPortCom");
    PortCombo::Fill(m_cmbPortCom, QString(), m_portChoices);
    static_cast<QFormLayout *>(m_tsCom->layout())->insertRow(0, Lang::text("Port", "Port", "Port", "Puerto"),
                                                               m_cmbPortCom);
    // The combo and its line edit both get the Enter filter, since keys typed into the text go to
    // the line edit.
    m_cmbPortCom->installEventFilter(this);
    m_cmbPortCom->lineEdit()->installEventFilter(this);
    m_lblNoComPorts->setVisible(m_portChoices.isEmpty());

    // Binding runs after every tab exists, because BindScale binds the controls all four tabs
    // recorded.
    BindScale();
    m_pcMain->setCurrentIndex(0);
    m_pcReceipt->setCurrentIndex(0);
    // The automatic-weighing box is hidden and disabled, and the output box and number are
    // disabled.
    m_chkAutomat->hide();
    m_chkAutomat->setEnabled(false);
    m_chkOutput->setEnabled(false);
    m_spnOutput->setEnabled(false);
}

TFormOneScaleSettings::~TFormOneScaleSettings()
{
    // Each control recorded by bind() is unbound; with no scale there is nothing to unbind.
    if (!m_scale)
        return;
    for (QWidget *control : std::as_const(m_bound))
        m_scale->Unbind(control);
}

void TFormOneScaleSettings::buildScaleTab(QWidget *page)
{
    // The grid puts the form at top left, the connection tabs under it, the hint memo at top right
    // and the recommended settings under the memo.
    auto *grid = new QGridLayout(page);
    auto *form = new QFormLayout;
    grid->addLayout(form, 0, 0);
    auto *name = line(page, "edtName", 50);
    form->addRow(Lang::text("Nazwa", "Name", "Name", "Nombre"), name);
    bind(name, "Name");
    m_memDescription = new QPlainTextEdit(page);
    m_memDescription->setObjectName(QStringLiteral("memDescription"));
    m_memDescription->setMaximumHeight(60);
    // A plain text edit has no length limit of its own; the database column has.
    connect(m_memDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_memDescription->toPlainText();
        if (text.size() > DescriptionMaxLength)
            m_memDescription->setPlainText(text.left(DescriptionMaxLength));
    });
    form->addRow(Lang::text("Opis", "Descript.", "Beschr.", "Descr."), m_memDescription);
    auto *active = check(page, "chkActive", Lang::text("Aktywna", "Active", "Aktiv", "Activa"));
    form->addRow(active);
    auto *autoStart = check(page, "chkAutoStart",
                            Lang::text("Otwórz okno wagi po uruchomieniu programu",
                                       "Open scale window after program start",
                                       "Waagenfenster nach Programmstart öffnen",
                                       "Abrir la ventana de la báscula al iniciar el programa"));
    form->addRow(autoStart);
    m_cmbMeasurer = combo(page, "cmbMeasurer");
    form->addRow(Lang::text("Miernik", "Meter", "Terminal", "Indicador"), m_cmbMeasurer);
    m_cmbConnection = combo(page, "cmbConnection");
    form->addRow(Lang::text("Połączenie", "Connection", "Verbindung", "Conexión"), m_cmbConnection);
    auto *plot = real(page, "spnPlotValue", 1e9, 4);
    form->addRow(Lang::text("Działka", "Division", "Teilung", "División"), plot);
    auto *load = real(page, "spnLoadValue", 1e9, 4);
    form->addRow(Lang::text("Udźwig", "Lift capacity", "Höchstlast", "Capacidad"), load);
    m_cmbUnit = combo(page, "cmbUnit");
    form->addRow(Lang::text("Jednostka", "Unit", "Einheit", "Unidad"), m_cmbUnit);
    auto *accuracy = spin(page, "spnAccuracy", 0, 4);
    form->addRow(Lang::text("Dokładność", "Accuracy", "Genauigkeit", "Precisión"), accuracy);
    auto *portNbr = spin(page, "spnMeasurePortNbr", 0, 99);
    form->addRow(Lang::text("Nr portu", "Port nbr", "Port-Nr.", "N.º de puerto"), portNbr);

    m_pcConnection = new QTabWidget(page);
    m_pcConnection->setObjectName(QStringLiteral("pcConnection"));
    grid->addWidget(m_pcConnection, 1, 0);
    m_tsCom = new QWidget;
    m_tsCom->setObjectName(QStringLiteral("tsCom"));
    auto *comForm = new QFormLayout(m_tsCom);
    m_lblNoComPorts = new QLabel(strtxtFormOneScaleSettings002, m_tsCom);
    m_lblNoComPorts->setObjectName(QStringLiteral("lblNoComPorts"));
    comForm->addRow(m_lblNoComPorts);
    m_cmbBaud = combo(m_tsCom, "cmbBaudRate");
    comForm->addRow(Lang::text("Prędkość", "Baud rate", "Baudrate", "Velocidad"), m_cmbBaud);
    m_cmbFlow = combo(m_tsCom, "cmbFlowControl");
    comForm->addRow(Lang::text("Kontrola przepływu", "Flow control", "Flusssteuerung", "Control de flujo"), m_cmbFlow);
    m_cmbParity = combo(m_tsCom, "cmbParity");
    comForm->addRow(Lang::text("Parzystość", "Parity", "Parität", "Paridad"), m_cmbParity);
    m_cmbDataBits = combo(m_tsCom, "cmbDataBits");
    comForm->addRow(Lang::text("Bity danych", "Data bits", "Datenbits", "Bits de datos"), m_cmbDataBits);
    m_cmbStopBits = combo(m_tsCom, "cmbStopBits");
    comForm->addRow(Lang::text("Bity stopu", "Stop bits", "Stoppbits", "Bits de parada"), m_cmbStopBits);
    m_tsTcpIp = new QWidget;
    m_tsTcpIp->setObjectName(QStringLiteral("tsTcpIp"));
    auto *tcpForm = new QFormLayout(m_tsTcpIp);
    auto *ip = line(m_tsTcpIp, "edtTcpIp", 255);
    tcpForm->addRow(QStringLiteral("IP"), ip);
    m_spnTcpIpPort = new PortSpinBox(m_tsTcpIp);
    m_spnTcpIpPort->setObjectName(QStringLiteral("spnTcpIpPort"));
    tcpForm->addRow(Lang::text("Numer portu", "Port number", "Portnummer", "Número de puerto"), m_spnTcpIpPort);
    m_lblTcpIpPortNote = new QLabel(m_tsTcpIp);
    m_lblTcpIpPortNote->setObjectName(QStringLiteral("lblTcpIpPortNote"));
    m_lblTcpIpPortNote->setWordWrap(true);
    m_lblTcpIpPortNote->hide();
    tcpForm->addRow(m_lblTcpIpPortNote);
    m_tsVirtual = new QWidget;
    m_tsVirtual->setObjectName(QStringLiteral("tsVirtual"));
    auto *virtualLayout = new QVBoxLayout(m_tsVirtual);
    virtualLayout->addWidget(new QLabel(Lang::text("Waga wirtualna", "Virtual scale", "Virtuelle Waage", "Báscula virtual"),
                                        m_tsVirtual));
    m_pcConnection->addTab(m_tsCom, QStringLiteral("COM"));
    m_pcConnection->addTab(m_tsTcpIp, QStringLiteral("TCP/IP"));
    m_pcConnection->addTab(m_tsVirtual, Lang::text("Wirtualna", "Virtual", "Virtuell", "Virtual"));

    m_memHint = new QPlainTextEdit(page);
    m_memHint->setObjectName(QStringLiteral("memHint"));
    m_memHint->setReadOnly(true);
    grid->addWidget(m_memHint, 0, 1);
    m_lvSettings = new QTreeWidget(page);
    m_lvSettings->setObjectName(QStringLiteral("lvSettings"));
    m_lvSettings->setRootIsDecorated(false);
    m_lvSettings->setHeaderLabels({strtxtFormOneScaleSettings019, strtxtFormOneScaleSettings020});
    grid->addWidget(m_lvSettings, 1, 1);

    // These fields and combos get the Enter filter, so Enter inside them does not press the
    // dialog's default button.
    for (QWidget *w : QList<QWidget *>{name, m_cmbMeasurer, m_cmbConnection, m_cmbUnit, m_cmbBaud, m_cmbFlow,
                                       m_cmbParity, m_cmbDataBits, m_cmbStopBits, accuracy, portNbr, load, plot})
        w->installEventFilter(this);

    // Only records property names; the actual binding happens in BindScale.
    bind(m_memDescription, "Description");
    bind(active, "IsActive");
    bind(autoStart, "AutoStart");
    bind(plot, "PlotValue");
    bind(load, "LoadValue");
    bind(accuracy, "Accuracy");
    bind(portNbr, "MeasurePortNbr");
    bind(ip, "TcpIp");
    bind(m_spnTcpIpPort, "TcpIpPort");
}

void TFormOneScaleSettings::buildReceiptTab(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    m_pcReceipt = new QTabWidget(page);
    m_pcReceipt->setObjectName(QStringLiteral("pcReceipt"));
    layout->addWidget(m_pcReceipt);
    auto *basic = new QWidget;
    basic->setObjectName(QStringLiteral("tsReceiptBasic"));
    auto *additional = new QWidget;
    additional->setObjectName(QStringLiteral("tsReceiptAdditional"));
    m_pcReceipt->addTab(basic, Lang::text("Ustawienia podstawowe", "Basic settings", "Grundeinstellungen",
                                          "Configuración básica"));
    m_pcReceipt->addTab(additional, Lang::text("Ustawienia dodatkowe", "Additional settings",
                                               "Weitere Einstellungen", "Configuración adicional"));

    auto *form = new QFormLayout(basic);
    auto *autoPrint = check(basic, "chkReceiptAutoPrint",
                            Lang::text("Automatycznie drukuj kwit po ważeniu", "Automatically print recepit after weighing",
                                       "Wiegeschein nach der Wägung automatisch drucken",
                                       "Imprimir el ticket automáticamente tras el pesaje"));
    form->addRow(autoPrint);
    m_chkDefaultPrinter = check(basic, "chkReceiptDefaultPrinter",
                                Lang::text("Drukuj kwit na drukarce domyślnej",
                                           "Print weighing receipt on default printer",
                                           "Wiegeschein auf dem Standarddrucker drucken",
                                           "Imprimir el ticket en la impresora predeterminada"));
    form->addRow(m_chkDefaultPrinter);
    m_cmbPrinter = combo(basic, "cmbPrinter");
    form->addRow(Lang::text("Drukarka", "Printer", "Drucker", "Impresora"), m_cmbPrinter);
    auto *copies = spin(basic, "spnReceiptCopyNbr", 1, 10);
    form->addRow(Lang::text("Liczba kopii", "Number of copies", "Anzahl der Kopien", "Número de copias"), copies);
    auto *size = combo(basic, "cmbReceiptSize");
    form->addRow(Lang::text("Rozmiar kwitu", "Receipt size", "Wiegescheingröße", "Tamaño del ticket"), size);
    QList<QLineEdit *> footers;
    for (int i = 1; i <= 4; ++i) {
        // The byte array lives until the end of the full expression, and both line() and bind()
        // copy the name at once, so no pointer to it is kept.
        auto *footer = line(basic, QStringLiteral("edtReceiptFooter%1").arg(i).toLatin1().constData(), 100);
        form->addRow(Lang::text("Nadruk %1", "Imprint %1", "Aufdruck %1", "Pie %1").arg(i), footer);
        footers << footer;
    }
    auto *alibiInfo = check(basic, "chkReceiptIsAlibiInfo",
                            Lang::text("Informacja o masie w pamięci wagi", "Information about mass in scale memory",
                                       "Information über die Masse im Waagenspeicher",
                                       "Información sobre la masa en la memoria de la báscula"));
    form->addRow(alibiInfo);
    auto *rotate = check(basic, "chkReceipt90Degree", Lang::text("Obróć o 90°", "Rotate 90°", "Um 90° drehen", "Girar 90°"));
    form->addRow(rotate);
    m_rbGraphic = new QRadioButton(Lang::text("Drukuj w trybie graficznym", "Print in graphics mode",
                                              "Im Grafikmodus drucken", "Imprimir en modo gráfico"),
                                   basic);
    m_rbGraphic->setObjectName(QStringLiteral("rbPrintGraphic"));
    m_rbText = new QRadioButton(Lang::text("Drukuj w trybie tekstowym", "Print in text mode", "Im Textmodus drucken",
                                           "Imprimir en modo texto"),
                                basic);
    m_rbText->setObjectName(QStringLiteral("rbPrintText"));
    form->addRow(m_rbGraphic);
    form->addRow(m_rbText);
    auto *customRow = new QHBoxLayout;
    m_edtReceiptCustom = line(basic, "edtReceiptCustom", 255);
    m_edtReceiptCustom->setReadOnly(true);
    customRow->addWidget(m_edtReceiptCustom);
    auto *loadReceipt = new QPushButton(Lang::text("Wczytaj kwit", "Load receipt", "Wiegeschein laden", "Cargar ticket"), basic);
    loadReceipt->setObjectName(QStringLiteral("btnLoadReceipt"));
    auto *deleteReceipt = new QToolButton(basic);
    deleteReceipt->setObjectName(QStringLiteral("btnDeleteReceipt"));
    deleteReceipt->setText(QStringLiteral("X"));
    auto *designer = new QPushButton(Lang::text("Kreator kwitu", "Receipt creator", "Wiegeschein-Designer",
                                                "Diseñador de tickets"),
                                     basic);
    designer->setObjectName(QStringLiteral("btnDesigner"));
    customRow->addWidget(deleteReceipt);
    customRow->addWidget(loadReceipt);
    customRow->addWidget(designer);
    form->addRow(Lang::text("Własny kwit", "Custom receipt", "Eigener Wiegeschein", "Ticket propio"), customRow);
    // A cancelled dialog returns an empty name, and nothing is loaded.
    connect(loadReceipt, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, Lang::text("Dodaj plik...", "Add file...", "Datei hinzufügen...", "Añadir archivo..."), QString(),
            QStringLiteral("*.fr3"));
        if (!file.isEmpty())
            LoadReceipt(file);
    });
    // The graphic and text radios are not recorded by bind(); BindScale sets them from the scale
    // and writes the choice through a toggled handler.
    connect(deleteReceipt, &QToolButton::clicked, this, [this] { DeleteReceipt(); });
    connect(designer, &QPushButton::clicked, this, [this] { StartDesigner(); });

    auto *extra = new QFormLayout(additional);
    auto *logoPrint = check(additional, "chkLogoPrint",
                            Lang::text("Drukuj logo na kwicie", "Print logo on weighing receipt",
                                       "Logo auf den Wiegeschein drucken", "Imprimir el logotipo en el ticket"));
    extra->addRow(logoPrint);
    auto *photoPrint = check(additional, "chkPhotoPrint",
                             Lang::text("Drukuj ze zdjęciami ważenia", "Print with weighing photos",
                                        "Mit Wägefotos drucken", "Imprimir con las fotos del pesaje"));
    extra->addRow(photoPrint);
    auto *esc = combo(additional, "cmbReceiptESC");
    extra->addRow(Lang::text("Komenda ESC", "ESC command", "ESC-Befehl", "Comando ESC"), esc);
    auto *oem = check(additional, "chkReceiptIsOEM", Lang::text("Strona kodowa OEM", "Code page OEM", "Codepage OEM",
                                                                "Página de códigos OEM"));
    auto *endOfPage = check(additional, "chkReceiptIsEndOfPage",
                            Lang::text("Komenda końca strony", "End Of Page command", "Seitenende-Befehl",
                                       "Comando de fin de página"));
    auto *symGraphic = check(additional, "chkReceiptIsSymGraphic",
                             Lang::text("Symulacja grafiki", "Graphic symulation", "Grafiksimulation",
                                        "Simulación gráfica"));
    extra->addRow(oem);
    extra->addRow(endOfPage);
    extra->addRow(symGraphic);
    m_imgLogo = new QLabel(additional);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_imgLogo->setFixedSize(160, 80);
    m_imgLogo->setFrameShape(QFrame::Box);
    m_imgLogo->setScaledContents(true);
    auto *loadLogo = new QPushButton(Lang::text("Wczytaj logo", "Load logo", "Logo laden", "Cargar logotipo"), additional);
    loadLogo->setObjectName(QStringLiteral("btnLoadLogo"));
    extra->addRow(m_imgLogo, loadLogo);
    connect(loadLogo, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, Lang::text("Dodaj plik...", "Add file...", "Datei hinzufügen...", "Añadir archivo..."), QString(),
            QStringLiteral("*.png *.bmp *.jpeg *.jpg *.ico"));
        if (!file.isEmpty())
            LoadLogo(file);
    });

    bind(autoPrint, "ReceiptAutoPrint");
    bind(m_chkDefaultPrinter, "ReceiptDefaultPrinter");
    bind(copies, "ReceiptCopyNbr");
    bind(size, "IdReceiptWeight");
    // Footer edits 1 to 4 are bound to ReceiptFooter1 to ReceiptFooter4 in the same order they
    // were created.
    for (int i = 0; i < footers.size(); ++i)
        bind(footers[i], QStringLiteral("ReceiptFooter%1").arg(i + 1).toLatin1().constData());
    bind(alibiInfo, "ReceiptIsAlibiInfo");
    bind(rotate, "Receipt90Degree");
    bind(logoPrint, "LogoPrint");
    bind(photoPrint, "PhotoPrint");
    bind(esc, "IdReceiptESC");
    bind(oem, "ReceiptIsOEM");
    bind(endOfPage, "ReceiptIsEndOfPage");
    bind(symGraphic, "ReceiptIsSymGraphic");
}

void TFormOneScaleSettings::buildWeighingTab(QWidget *page)
{
    auto *form = new QFormLayout(page);
    auto *componentSize = combo(page, "cmbComponentSize");
    form->addRow(Lang::text("Rozmiar komponentów", "Components size", "Komponentengröße", "Tamaño de componentes"),
                 componentSize);
    auto *clear = check(page, "chkClearValuesAfterWeight",
                        Lang::text("Wyczyść lub wyzeruj wartości po ważeniu", "Null or zero values after weighing",
                                   "Werte nach der Wägung leeren oder nullen",
                                   "Vaciar o poner a cero los valores tras el pesaje"));
    form->addRow(clear);
    auto *showUnit = check(page, "chkShowUnit", Lang::text("Pokaż jednostkę", "Show unit", "Einheit anzeigen",
                                                           "Mostrar la unidad"));
    form->addRow(showUnit);
    auto *fontValue = spin(page, "spnFontValueHeight", 20, 60);
    form->addRow(Lang::text("Rozmiar czcionki wartości", "Value font size", "Schriftgröße des Werts",
                            "Tamaño de letra del valor"),
                 fontValue);
    auto *fontUnit = spin(page, "spnFontUnitHeight", 15, 45);
    form->addRow(Lang::text("Rozmiar czcionki jednostki", "Unit font size", "Schriftgröße der Einheit",
                            "Tamaño de letra de la unidad"),
                 fontUnit);
    // The three mode boxes, the capability boxes, threshold and auto-stable are kept as members
    // and recorded in BindScale, because their handlers must be connected after binding.
    m_chkNormal = check(page, "chkNormalWeighing", Lang::text("Ważenie normalne", "Normal weighing", "Normale Wägung",
                                                              "Pesaje normal"));
    m_chkCounting = check(page, "chkCountingWeighing", Lang::text("Ważenie liczące", "Counting weighing",
                                                                  "Zählende Wägung", "Pesaje de recuento"));
    m_chkAutomat = check(page, "chkAutomatWeighing", Lang::text("Ważenie automatyczne", "Automatic weighing",
                                                                "Automatische Wägung", "Pesaje automático"));
    form->addRow(m_chkNormal);
    form->addRow(m_chkCounting);
    form->addRow(m_chkAutomat);
    auto *rounding = combo(page, "cmbCountingRound");
    form->addRow(Lang::text("Zaokrąglenie wyniku", "Result rounding", "Ergebnisrundung", "Redondeo del resultado"),
                 rounding);
    m_chkAlibi = check(page, "chkIsAlibiEnabled", Lang::text("Alibi (DSD) włączone", "Alibi (DSD) enabled",
                                                             "Alibi (DSD) aktiviert", "Alibi (DSD) activado"));
    m_chkTare = check(page, "chkIsTareEnabled", Lang::text("Tara włączona", "Tare enabled", "Tara aktiviert",
                                                           "Tara activada"));
    m_chkZero = check(page, "chkIsZeroEnabled", Lang::text("Zerowanie włączone", "Zero enabled", "Nullstellung aktiviert",
                                                           "Puesta a cero activada"));
    auto *handTare = check(page, "chkIsHandTareEnabled", Lang::text("Tara wpisywana ręcznie", "Tare typed by hand",
                                                                    "Tara von Hand eingegeben", "Tara introducida a mano"));
    form->addRow(m_chkAlibi);
    form->addRow(m_chkTare);
    form->addRow(m_chkZero);
    form->addRow(handTare);
    m_chkThreshold = check(page, "chkIsThresholdWeighing",
                           Lang::text("Ustaw próg następnego pomiaru", "Set the threshold of next measurement",
                                      "Schwelle der nächsten Messung setzen", "Fijar el umbral de la siguiente medición"));
    m_spnThreshold = real(page, "spnWeighingThresholdValue", 999999, 3);
    form->addRow(m_chkThreshold, m_spnThreshold);
    m_chkAutoStable = check(page, "chkIsAutoStableWeighing",
                            Lang::text("Waż automatycznie, gdy wartość masy jest stabilna",
                                       "Weigh in automatically when weight value is stable",
                                       "Automatisch wägen, wenn der Gewichtswert stabil ist",
                                       "Pesar automáticamente cuando el peso es estable"));
    form->addRow(m_chkAutoStable);
    m_chkOutput = check(page, "chkIoIsOutputActive",
                        Lang::text("Po ważeniu aktywuj wyjście nr", "After weighing activate output no.",
                                   "Nach der Wägung Ausgang Nr. aktivieren", "Tras el pesaje activar la salida n.º"));
    m_spnOutput = spin(page, "spnIoOutputNbr", 0, 7);
    form->addRow(m_chkOutput, m_spnOutput);

    bind(componentSize, "IdComponentSize");
    bind(clear, "ClearValuesAfterWeight");
    bind(showUnit, "ShowUnit");
    bind(fontValue, "FontValueHeight");
    bind(fontUnit, "FontUnitHeight");
    bind(rounding, "IdCountingRound");
    bind(handTare, "IsHandTareEnabled");
    bind(m_spnThreshold, "WeighingThresholdValue");
}

void TFormOneScaleSettings::buildCamerasTab(QWidget *page)
{
    auto *form = new QFormLayout(page);
    auto *enabled = check(page, "chkCameraHandlingEnabled", Lang::text("Kamery włączone", "Cameras enabled",
                                                                      "Kameras aktiviert", "Cámaras activadas"));
    form->addRow(enabled);
    bind(enabled, "CameraHandlingEnabled");
    auto *row = new QHBoxLayout;
    // Four boxes named chkCamera1Enabled to chkCamera4Enabled, bound to Camera1Enabled to
    // Camera4Enabled.
    for (int i = 1; i <= 4; ++i) {
        auto *camera = check(page, QStringLiteral("chkCamera%1Enabled").arg(i).toLatin1().constData(),
                             Lang::text("Kamera %1", "Camera %1", "Kamera %1", "Cámara %1").arg(i));
        row->addWidget(camera);
        bind(camera, QStringLiteral("Camera%1Enabled").arg(i).toLatin1().constData());
    }
    form->addRow(row);
    auto *autoOpen = check(page, "chkCameraAutoOpenWindow",
                           Lang::text("Automatycznie otwórz okno podglądu z oknem wagi",
                                      "Automatically open preview window with scale window",
                                      "Vorschaufenster automatisch mit dem Waagenfenster öffnen",
                                      "Abrir la vista previa automáticamente con la ventana de la báscula"));
    form->addRow(autoOpen);
    bind(autoOpen, "CameraAutoOpenWindow");
    m_chkSavePictures = check(page, "chkCameraSavePictures",
                              Lang::text("Zapisz zdjęcie podczas ważenia", "Save the picture during weighing",
                                         "Bild während der Wägung speichern", "Guardar la imagen durante el pesaje"));
    form->addRow(m_chkSavePictures);
    m_rbDisk = new QRadioButton(Lang::text("Folder na dysku", "Folder on disk", "Ordner auf der Festplatte",
                                           "Carpeta en disco"),
                                page);
    m_rbDisk->setObjectName(QStringLiteral("rbCameraSavePictureToDisk"));
    m_rbDatabase = new QRadioButton(Lang::text("Baza danych", "Database", "Datenbank", "Base de datos"), page);
    m_rbDatabase->setObjectName(QStringLiteral("rbCameraSavePictureToDB"));
    form->addRow(m_rbDisk, m_rbDatabase);
    auto *pathRow = new QHBoxLayout;
    m_edtPicturesPath = line(page, "edtCameraPicturesPath", 255);
    auto *browse = new QToolButton(page);
    browse->setObjectName(QStringLiteral("btnCameraPicturesPath"));
    browse->setText(QStringLiteral("..."));
    pathRow->addWidget(m_edtPicturesPath);
    pathRow->addWidget(browse);
    form->addRow(Lang::text("Ścieżka do folderu ze zdjęciami", "Path to folder with pictures", "Pfad zum Bilderordner",
                            "Ruta de la carpeta de imágenes"),
                 pathRow);
    // The path edit is bound, but the browse button writes the scale and the edit directly.
    connect(browse, &QToolButton::clicked, this, &TFormOneScaleSettings::choosePicturesFolder);
    bind(m_chkSavePictures, "CameraSavePictures");
    bind(m_rbDisk, "CameraSavePictureToDisk");
    bind(m_rbDatabase, "CameraSavePictureToDB");
    bind(m_edtPicturesPath, "CameraPicturesPath");
}

void TFormOneScaleSettings::bind(QWidget *control, const char *property)
{
    // The name is kept as the dynamic property "boundProperty", which BindScale and
    // StoreShownChoices read back. m_bound also drives the unbinding in the destructor, so each
    // control must be recorded only once.
    control->setProperty("boundProperty", QString::fromLatin1(property));
    m_bound << control;
}

void TFormOneScaleSettings::BindScale()
{
    // m_loading lets ConnectionChanged show a stored virtual connection without the warning and
    // without switching it to COM.
    m_loading = true;
    m_edtReceiptCustom->setText(QFileInfo(m_scale->ReceiptCustomPath()).fileName());

    TManagerMeasurers *measurers = TManagerMeasurers::GetInstance();
    // Every pick list is filled before the binding pass, so each bound combo already holds the
    // entries its stored Id refers to.
    fillCombo(m_cmbMeasurer, measurers->GetMeasurers());
    fillCombo(m_cmbConnection, measurers->GetConnections());
    TObjectList<TDictionaryItem> units;
    TManagerDictionaries::GetInstance()->GetDictionaryItems(units, 5);
    fillCombo(m_cmbUnit, units);
    TManagerSettings *settings = TManagerSettings::GetInstance();
    fillCombo(findChild<QComboBox *>(QStringLiteral("cmbComponentSize")), settings->ComponentSizes());
    fillCombo(findChild<QComboBox *>(QStringLiteral("cmbReceiptSize")), settings->ReceiptSizes());
    fillCombo(findChild<QComboBox *>(QStringLiteral("cmbCountingRound")), settings->Roundings());
    fillCombo(findChild<QComboBox *>(QStringLiteral("cmbReceiptESC")), settings->ReceiptPrinters());
    fillCombo(m_cmbBaud, measurers->ListBaudRates);
    fillCombo(m_cmbFlow, measurers->ListFlowControls);
    fillCombo(m_cmbParity, measurers->ListParities);
    fillCombo(m_cmbDataBits, measurers->ListDataBits);
    fillCombo(m_cmbStopBits, measurers->ListStopBits);

    // The COM port combo is filled with the scale's stored port and connected only afterwards, so
    // the fill itself does not call SetPortCom.
    PortCombo::Fill(m_cmbPortCom, m_scale->PortCom(), m_portChoices);
    connect(m_cmbPortCom, &QComboBox::currentTextChanged, this, &TFormOneScaleSettings::ComPortChanged);
    try {
        m_cmbPrinter->addItems(QPrinterInfo::availablePrinterNames());
    } catch (const std::exception &error) {
        ExceptionSink::report(error, QStringLiteral("TFormOneScaleSettings"));
    }
    // findText gives -1 for a printer that is no longer installed, which leaves no printer chosen;
    // the handler is connected only afterwards, so the stored name is not overwritten while
    // loading.
    m_cmbPrinter->setCurrentIndex(m_cmbPrinter->findText(m_scale->ReceiptPrinterName()));
    connect(m_cmbPrinter, &QComboBox::currentIndexChanged, this, &TFormOneScaleSettings::ReceiptPrinterChanged);
    m_cmbPrinter->setEnabled(!m_scale->ReceiptDefaultPrinter());

    if (QFileInfo::exists(m_scale->LogoPath()))
        m_imgLogo->setPixmap(QPixmap(m_scale->LogoPath()));
    (m_scale->ReceiptPrintGraphic() ? m_rbGraphic : m_rbText)->setChecked(true);
    connect(m_rbGraphic, &QRadioButton::toggled, this,
            [this](bool checked) { m_scale->SetReceiptPrintGraphic(checked); });

    bind(m_cmbMeasurer, "IdMeasurer");
    bind(m_cmbConnection, "IdMeasurerConnection");
    bind(m_cmbUnit, "IdUnit");
    bind(m_cmbBaud, "IdMeasurerBaudRate");
    bind(m_cmbFlow, "IdMeasurerFlowControl");
    bind(m_cmbParity, "IdMeasurerParity");
    bind(m_cmbDataBits, "IdMeasurerDataBits");
    bind(m_cmbStopBits, "IdMeasurerStopBits");
    bind(m_chkAlibi, "IsAlibiEnabled");
    bind(m_chkTare, "IsTareEnabled");
    bind(m_chkZero, "IsZeroEnabled");
    bind(m_chkNormal, "NormalWeighing");
    bind(m_chkCounting, "CountingWeighing");
    bind(m_chkAutomat, "AutomatWeighing");
    bind(m_chkThreshold, "IsThresholdWeighing");
    bind(m_chkAutoStable, "IsAutoStableWeighing");
    // A stored scale keeps every value until the user changes its control: a combo
    // whose value no entry holds shows no choice, and what a control makes of a value
    // while it shows it (a number clamped to its range) is not written back. A new
    // scale holds nothing chosen yet: it takes the entries its page shows.
    const bool newScale = m_scale->Id() <= 0;
    // A stored number that is no port is shown as it is (the box would show its nearest
    // port), with why it does not connect.
    static_cast<PortSpinBox *>(m_spnTcpIpPort)->showStored(m_scale->TcpIpPort());
    // For a stored scale, each combo is emptied before binding and its signals are blocked during
    // Bind, so a value no entry holds shows no choice and nothing is written back. For a new scale
    // the blocker gets nullptr and blocks nothing.
    for (QWidget *control : std::as_const(m_bound)) {
        auto *box = qobject_cast<QComboBox *>(control);
        if (box && !newScale)
            box->setCurrentIndex(-1);
        const QSignalBlocker quiet(newScale ? nullptr : control);
        m_scale->Bind(control, control->property("boundProperty").toString());
    }
    // Short-circuits, so a stored scale never has entries chosen for it.
    const bool shownDiffers = newScale && StoreShownChoices();

    // Connected after the binding, so that they see the value the binding has written.
    connect(m_chkAlibi, &QCheckBox::clicked, this, &TFormOneScaleSettings::CheckAlibi);
    connect(m_chkTare, &QCheckBox::clicked, this, &TFormOneScaleSettings::CheckTare);
    connect(m_chkZero, &QCheckBox::clicked, this, &TFormOneScaleSettings::CheckZero);
    // Each mode box passes itself, so refreshWeighingModes leaves the box the user changed alone
    // and corrects only the other two.
    for (QCheckBox *mode : {m_chkNormal, m_chkCounting, m_chkAutomat})
        connect(mode, &QCheckBox::toggled, this, [this, mode] { refreshWeighingModes(mode); });
    connect(m_cmbMeasurer, &QComboBox::currentIndexChanged, this, &TFormOneScaleSettings::MeasurerChanged);
    connect(m_cmbConnection, &QComboBox::currentIndexChanged, this, &TFormOneScaleSettings::ConnectionChanged);
    connect(m_chkThreshold, &QCheckBox::toggled, this, &TFormOneScaleSettings::UpdateThresholdControls);
    connect(m_chkSavePictures, &QCheckBox::toggled, this, &TFormOneScaleSettings::UpdatePictureControls);
    connect(m_spnTcpIpPort, &QSpinBox::valueChanged, this, &TFormOneScaleSettings::UpdateTcpPortNote);
    connect(m_chkDefaultPrinter, &QCheckBox::toggled, this, [this](bool checked) { m_cmbPrinter->setEnabled(!checked); });
    // Brings the enabled states, the port note, the hints and the visible connection tab in line
    // with the bound values before the page is shown.
    UpdateThresholdControls();
    UpdatePictureControls();
    UpdateTcpPortNote();
    ShowIndicatorHints();
    ConnectionChanged();

    // The flags are cleared only after the update calls above, so whatever they wrote does not
    // count as an edit.
    m_scale->SetIsModified(false);
    m_scale->DbModified = false;
    m_scale->SettingsModified = false;
    // A new scale's page chose entries for it: the save must write them.
    if (shownDiffers) {
        m_scale->SetIsModified(true);
        m_scale->SettingsModified = true;
    }
    m_loading = false;
}

// The stored Id of every bound combo is recorded first, so the final comparison is made against
// what the scale held before this method picked anything.
bool TFormOneScaleSettings::StoreShownChoices()
{
    QList<std::pair<QComboBox *, int>> stored;
    for (QWidget *control : std::as_const(m_bound)) {
        if (auto *box = qobject_cast<QComboBox *>(control))
            stored.append({box, m_scale->property(box->property("boundProperty").toString().toLatin1().constData()).toInt()});
    }
    // The serial options of a scale without a choice start where a settings file
    // without the scale's keys puts them (9600 8N1, no flow control).
    for (QComboBox *box : {m_cmbBaud, m_cmbFlow, m_cmbParity, m_cmbDataBits, m_cmbStopBits}) {
        const QString property = box->property("boundProperty").toString();
        if (box->findData(m_scale->property(property.toLatin1().constData()).toInt()) >= 0)
            continue;
        for (const TSettingsField &field : TScale::StationFields()) {
            if (property == QLatin1String(field.Property) && field.Missing.isValid()) {
                const int index = box->findData(field.Missing.toInt());
                if (index >= 0)
                    box->setCurrentIndex(index);
            }
        }
    }
    // Every combo stores the entry it shows, so that what is saved is what was seen.
    bool differs = false;
    // Comparing with the recorded Id rather than the current property also counts an entry that
    // the binding has already written. If the baud rate was stored as 0 and the combo now shows
    // the default entry, the property becomes that entry's Id and the result is true.
    for (const auto &[box, value] : std::as_const(stored)) {
        if (box->currentIndex() < 0)
            continue;
        const int shown = box->currentData().toInt();
        const QByteArray property = box->property("boundProperty").toString().toLatin1();
        if (m_scale->property(property.constData()).toInt() != shown)
            m_scale->setProperty(property.constData(), shown);
        differs = differs || value != shown;
    }
    return differs;
}

void TFormOneScaleSettings::ComPortChanged()
{
    // PortCombo::Value gives the port text, whether it was picked from the list or typed in.
    m_scale->SetPortCom(PortCombo::Value(m_cmbPortCom));
}

void TFormOneScaleSettings::ReceiptPrinterChanged()
{
    // With no printer chosen, an empty name is stored.
    m_scale->SetReceiptPrinterName(m_cmbPrinter->currentIndex() >= 0 ? m_cmbPrinter->currentText() : QString());
}

void TFormOneScaleSettings::MeasurerChanged()
{
    // The hints are shown for the new measurer first; then each capability it lacks is unchecked.
    ShowIndicatorHints();
    ClearUnsupportedCapabilities();
}

void TFormOneScaleSettings::ShowIndicatorHints()
{
    TManagerMeasurers *measurers = TManagerMeasurers::GetInstance();
    // Reads the ids from the scale rather than from the combos, so it must run after the binding
    // has stored the new measurer or connection. The list is cleared before it is rebuilt, and
    // each new row belongs to the tree.
    m_memHint->setPlainText(measurers->GetMeasurerHint(m_scale->IdMeasurer(), m_scale->IdMeasurerConnection()));
    std::vector<TItemMeasurerSetting> rows;
    measurers->GetRecommendedSettings(m_scale->IdMeasurer(), m_scale->IdMeasurerConnection(), rows);
    m_lvSettings->clear();
    for (const TItemMeasurerSetting &row : rows)
        new QTreeWidgetItem(m_lvSettings, {row.Parameter, row.Value});
}

void TFormOneScaleSettings::ClearUnsupportedCapabilities()
{
    TManagerMeasurers *measurers = TManagerMeasurers::GetInstance();
    const int id = m_scale->IdMeasurer();
    // Only the boxes are changed: each capability the measurer lacks is unchecked, and supported
    // ones keep their state.
    if (!measurers->HasAlibi(id))
        m_chkAlibi->setChecked(false);
    if (!measurers->CanTare(id))
        m_chkTare->setChecked(false);
    if (!measurers->CanZero(id))
        m_chkZero->setChecked(false);
}

// Connected to clicked, so it reacts only to the user and not to setChecked calls from the code. A
// check the measurer cannot support is undone both in the box and in the scale.
void TFormOneScaleSettings::CheckAlibi()
{
    if (!TManagerMeasurers::GetInstance()->HasAlibi(m_scale->IdMeasurer())) {
        m_chkAlibi->setChecked(false);
        m_scale->SetIsAlibiEnabled(false);
    }
}

void TFormOneScaleSettings::CheckTare()
{
    if (!TManagerMeasurers::GetInstance()->CanTare(m_scale->IdMeasurer())) {
        m_chkTare->setChecked(false);
        m_scale->SetIsTareEnabled(false);
    }
}

void TFormOneScaleSettings::CheckZero()
{
    if (!TManagerMeasurers::GetInstance()->CanZero(m_scale->IdMeasurer())) {
        m_chkZero->setChecked(false);
        m_scale->SetIsZeroEnabled(false);
    }
}

void TFormOneScaleSettings::ConnectionChanged()
{
    int kind = m_scale->IdMeasurerConnection();
    // Outside loading, a virtual connection is refused: a warning is shown, and both the scale and
    // its bound control go back to COM. While loading, a stored virtual connection is shown as it
    // is.
    if (kind == ConnectionVirtual && !m_loading) {
        ShowWarning(strtxtFunctionNotAvailable);
        m_scale->SetIdMeasurerConnection(ConnectionCom);
        m_scale->SetControlValue(QStringLiteral("IdMeasurerConnection"), ConnectionCom);
        kind = ConnectionCom;
    }
    // Exactly one tab is visible for kinds 1 to 3. Any other kind, such as 0, hides the whole tab
    // widget and leaves the current tab as it was.
    m_pcConnection->setTabVisible(m_pcConnection->indexOf(m_tsCom), kind == ConnectionCom);
    m_pcConnection->setTabVisible(m_pcConnection->indexOf(m_tsTcpIp), kind == ConnectionTcpIp);
    m_pcConnection->setTabVisible(m_pcConnection->indexOf(m_tsVirtual), kind == ConnectionVirtual);
    m_pcConnection->setVisible(kind == ConnectionCom || kind == ConnectionTcpIp || kind == ConnectionVirtual);
    if (kind >= ConnectionCom && kind <= ConnectionVirtual)
        m_pcConnection->setCurrentWidget(kind == ConnectionCom ? m_tsCom : kind == ConnectionTcpIp ? m_tsTcpIp : m_tsVirtual);
    // The hints depend on the connection as well as the measurer, so they are refreshed here too.
    ShowIndicatorHints();
}

void TFormOneScaleSettings::refreshWeighingModes(QCheckBox *changed)
{
    // The scale keeps the modes consistent; the boxes show what it made of the change.
    const QList<std::pair<QCheckBox *, bool>> boxes = {{m_chkNormal, m_scale->NormalWeighing()},
                                                       {m_chkCounting, m_scale->CountingWeighing()},
                                                       {m_chkAutomat, m_scale->AutomatWeighing()}};
    // setChecked on another box emits toggled and calls this again for that box, but by then every
    // box matches the scale, so the recursion stops.
    for (const auto &[box, value] : boxes) {
        if (box != changed && box->isChecked() != value)
            box->setChecked(value);
    }
}

void TFormOneScaleSettings::UpdateThresholdControls()
{
    const bool threshold = m_chkThreshold->isChecked();
    m_spnThreshold->setEnabled(threshold);
    m_chkAutoStable->setEnabled(threshold);
    // Turning the threshold off also clears auto-stable weighing, in the scale and in the box,
    // since that option is only enabled together with the threshold.
    if (!threshold) {
        m_scale->SetIsAutoStableWeighing(false);
        m_chkAutoStable->setChecked(false);
    }
}

void TFormOneScaleSettings::UpdatePictureControls()
{
    const bool save = m_chkSavePictures->isChecked();
    m_rbDisk->setEnabled(save);
    m_rbDatabase->setEnabled(save);
}

void TFormOneScaleSettings::UpdateTcpPortNote()
{
    const int port = m_spnTcpIpPort->value();
    // For a port, the note is emptied and hidden; for any other number, such as a stored -1, it
    // shows the text TTcpIpTransmission gives for that number.
    m_lblTcpIpPortNote->setText(TTcpIpTransmission::IsPort(port) ? QString() : TTcpIpTransmission::NoPortText(port));
    m_lblTcpIpPortNote->setVisible(!TTcpIpTransmission::IsPort(port));
}

void TFormOneScaleSettings::choosePicturesFolder()
{
    // A cancelled dialog returns an empty string and nothing changes; otherwise the scale and the
    // edit both take the folder.
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_scale->CameraPicturesPath());
    if (!folder.isEmpty()) {
        m_scale->SetCameraPicturesPath(folder);
        m_edtPicturesPath->setText(folder);
    }
}

bool TFormOneScaleSettings::LoadLogo(const QString &fileName)
{
    // Returns false when no regular file exists at the path, or when the file exceeds
    // MaxLogoSizeKB, in which case an error is shown. On success the preview shows the picture and
    // the scale records it as the new logo path.
    if (!QFileInfo(fileName).isFile())
        return false;
    if (THelpFunctions::GetFileSizeKB(fileName) > MaxLogoSizeKB) {
        ShowError(strtxtFormOneScaleSettings001);
        return false;
    }
    m_imgLogo->setPixmap(QPixmap(fileName));
    m_scale->SetLogoNewPath(fileName);
    return true;
}

void TFormOneScaleSettings::LoadReceipt(const QString &fileName)
{
    // The scale records the new path, and the edit shows only the file name.
    m_scale->SetReceiptCustomNewPath(fileName);
    m_edtReceiptCustom->setText(QFileInfo(fileName).fileName());
}

bool TFormOneScaleSettings::DeleteReceipt()
{
    // Returns false when no custom receipt is shown or the user declines; otherwise the new path
    // is set to empty and the edit is cleared.
    if (m_edtReceiptCustom->text().isEmpty() || !AskQuestion(strtxtFormOneScaleSettings024))
        return false;
    m_scale->SetReceiptCustomNewPath(QString());
    m_edtReceiptCustom->clear();
    return true;
}

QString TFormOneScaleSettings::DesignerPath()
{
    // The designer is looked for in a fixed subfolder of the program directory.
    return THelpFunctions::GetProgramDir() + QStringLiteral("repDesigner/QuenvikReportDesigner");
}

QStringList TFormOneScaleSettings::DesignerArguments(int idLanguage)
{
    // Language id 1 gives "-PL", 3 gives "-DE", and every other id gives "-EN". For id 1 the list
    // is "-PL", then the localization folder, then the reports folder.
    const QString language = idLanguage == 1 ? QStringLiteral("-PL")
                             : idLanguage == 3 ? QStringLiteral("-DE")
                                               : QStringLiteral("-EN");
    return {language, THelpFunctions::GetFrLocalizationDir(), THelpFunctions::GetReportsDir()};
}

bool TFormOneScaleSettings::StartDesigner()
{
    const QString program = DesignerPath();
    // Returns false without starting anything when the designer is not at its path.
    if (!QFileInfo(program).isFile())
        return false;
    return Desktop().StartProgram(program, DesignerArguments(TManagerSettings::GetInstance()->Current()->IdLanguage()));
}

bool TFormOneScaleSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter are consumed, for the watched fields; other keys and events go to the
    // base filter.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter would press the dialog's default button from inside a field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
