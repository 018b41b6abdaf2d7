/*
 * Builds an editor form for the selected report object from its Qt meta-properties. rebuild walks
 * the object's writable, stored properties below QObject and picks a widget by enum type, by
 * special name (paper size, data set, text) or by value type, each labelled through a Polish,
 * English and German caption table. Every editor reports a change through apply, which hands the
 * write to the designer one event-loop turn later and only if the object still exists. The whole
 * form is rebuilt on setObject and refresh and swapped into the scroll area, replacing the
 * previous content.
 */
#include "report/reportpropertypanel.h"

#include "platform/language.h"
#include "report/reportdesignereditor.h"
#include "report/reportobjects.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A text editor that hands its text over when it loses the focus.
class CommitTextEdit : public QPlainTextEdit
{
public:
    // Called with the text on focus loss, and only when the document was modified; rebuild clears
    // the flag after filling the editor, so an untouched editor commits nothing.
    std::function<void(const QString &)> onCommit;
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        // The flag is cleared before the callback, so leaving the editor again without edits does
        // not commit the same text twice.
        if (onCommit && document()->isModified()) {
            document()->setModified(false);
            onCommit(toPlainText());
        }
    }
};

// A property name with its Polish, English and German captions, passed to Lang::text in that order
// with an empty fourth text.
struct Caption
{
    const char *property;
    const char *pl;
    const char *en;
    const char *de;
};

// Searched in order by caption(); a property not listed is shown under its own name. "dataField"
// is no property but the label of the memo's extra field row.
const Caption Captions[] = {
    {"name", "Nazwa", "Name", "Name"},
    {"visible", "Widoczny", "Visible", "Sichtbar"},
    {"left", "Lewo", "Left", "Links"},
    {"top", "Góra", "Top", "Oben"},
    {"width", "Szerokość", "Width", "Breite"},
    {"height", "Wysokość", "Height", "Höhe"},
    {"text", "Tekst", "Text", "Text"},
    {"expressions", "Wyrażenia [ ]", "Expressions [ ]", "Ausdrücke [ ]"},
    {"font", "Czcionka", "Font", "Schrift"},
    {"textColor", "Kolor tekstu", "Text colour", "Textfarbe"},
    {"fillColor", "Kolor tła", "Fill colour", "Füllfarbe"},
    {"hAlign", "Wyrównanie poziome", "Horizontal alignment", "Horizontale Ausrichtung"},
    {"vAlign", "Wyrównanie pionowe", "Vertical alignment", "Vertikale Ausrichtung"},
    {"wordWrap", "Zawijanie wierszy", "Word wrap", "Zeilenumbruch"},
    {"canGrow", "Może rosnąć", "Can grow", "Kann wachsen"},
    {"stretchToBand", "Do wysokości pasma", "Stretch to band", "Bis Bandhöhe"},
    {"frameLeft", "Ramka z lewej", "Frame left", "Rahmen links"},
    {"frameTop", "Ramka u góry", "Frame top", "Rahmen oben"},
    {"frameRight", "Ramka z prawej", "Frame right", "Rahmen rechts"},
    {"frameBottom", "Ramka u dołu", "Frame bottom", "Rahmen unten"},
    {"frameWidth", "Grubość ramki", "Frame width", "Rahmenbreite"},
    {"frameColor", "Kolor ramki", "Frame colour", "Rahmenfarbe"},
    {"decimals", "Miejsca po przecinku", "Decimals", "Dezimalstellen"},
    {"image", "Obraz", "Picture", "Bild"},
    {"sizeMode", "Dopasowanie", "Size mode", "Größenanpassung"},
    {"lineWidth", "Grubość linii", "Line width", "Linienbreite"},
    {"color", "Kolor", "Colour", "Farbe"},
    {"lineColor", "Kolor linii", "Line colour", "Linienfarbe"},
    {"kind", "Rodzaj", "Kind", "Art"},
    {"dataSet", "Zbiór danych", "Data set", "Datenmenge"},
    {"rowCount", "Liczba wierszy", "Row count", "Zeilenanzahl"},
    {"mode", "Tryb strony", "Page mode", "Seitenmodus"},
    {"paperSize", "Papier", "Paper", "Papier"},
    {"paperWidth", "Szerokość papieru", "Paper width", "Papierbreite"},
    {"paperHeight", "Wysokość papieru", "Paper height", "Papierhöhe"},
    {"orientation", "Orientacja", "Orientation", "Ausrichtung"},
    {"marginLeft", "Margines lewy", "Left margin", "Rand links"},
    {"marginTop", "Margines górny", "Top margin", "Rand oben"},
    {"marginRight", "Margines prawy", "Right margin", "Rand rechts"},
    {"marginBottom", "Margines dolny", "Bottom margin", "Rand unten"},
    {"columns", "Kolumny (znaki)", "Columns (characters)", "Spalten (Zeichen)"},
    {"lines", "Wiersze", "Lines", "Zeilen"},
    {"dataField", "Pole danych", "Data field", "Datenfeld"},
};

// Matches enum name and key together; an unknown enum or key shows the key itself. HAlign and
// VAlign share one branch, so Center and Middle both read as centre, while SizeMode's Center gets
// its own caption.
QString enumCaption(const char *enumName, const char *key)
{
    const QString k = QLatin1String(key);
    const QString e = QLatin1String(enumName);
    if (e == QLatin1String("HAlign") || e == QLatin1String("VAlign")) {
        if (k == QLatin1String("Left"))
            return Lang::text("Do lewej", "Left", "Links", "");
        if (k == QLatin1String("Center") || k == QLatin1String("Middle"))
            return Lang::text("Do środka", "Centre", "Mitte", "");
        if (k == QLatin1String("Right"))
            return Lang::text("Do prawej", "Right", "Rechts", "");
        if (k == QLatin1String("Top"))
            return Lang::text("Do góry", "Top", "Oben", "");
        if (k == QLatin1String("Bottom"))
            return Lang::text("Do dołu", "Bottom", "Unten", "");
    }
    if (e == QLatin1String("Mode")) {
        if (k == QLatin1String("Graphic"))
            return Lang::text("Graficzna", "Graphic", "Grafisch", "");
        if (k == QLatin1String("Text"))
            return Lang::text("Znakowa (drukarka igłowa)", "Character grid (dot-matrix)", "Zeichenraster (Nadeldrucker)", "");
    }
    if (e == QLatin1String("Orientation")) {
        if (k == QLatin1String("Portrait"))
            return Lang::text("Pionowa", "Portrait", "Hochformat", "");
        if (k == QLatin1String("Landscape"))
            return Lang::text("Pozioma", "Landscape", "Querformat", "");
    }
    if (e == QLatin1String("SizeMode")) {
        if (k == QLatin1String("KeepAspect"))
            return Lang::text("Z zachowaniem proporcji", "Keep aspect", "Seitenverhältnis", "");
        if (k == QLatin1String("Stretch"))
            return Lang::text("Rozciągnij", "Stretch", "Strecken", "");
        if (k == QLatin1String("Center"))
            return Lang::text("Wyśrodkuj", "Centre", "Zentrieren", "");
    }
    if (e == QLatin1String("Kind")) {
        if (k == QLatin1String("Title"))
            return Lang::text("Tytuł raportu", "Report title", "Berichtstitel", "");
        if (k == QLatin1String("PageHeader"))
            return Lang::text("Nagłówek strony", "Page header", "Seitenkopf", "");
        if (k == QLatin1String("MasterData"))
            return Lang::text("Dane", "Master data", "Stammdaten", "");
        if (k == QLatin1String("Footer"))
            return Lang::text("Stopka danych", "Footer", "Fußbereich", "");
        if (k == QLatin1String("Summary"))
            return Lang::text("Podsumowanie", "Summary", "Zusammenfassung", "");
        if (k == QLatin1String("PageFooter"))
            return Lang::text("Stopka strony", "Page footer", "Seitenfuß", "");
    }
    return k;
}

// On a text-mode page these properties are shown as whole numbers, without the mm suffix.
bool isGeometry(const char *name)
{
    static const char *const names[] = {"left", "top", "width", "height", "marginLeft", "marginTop",
                                        "marginRight", "marginBottom"};
    for (const char *n : names)
        if (qstrcmp(n, name) == 0)
            return true;
    return false;
}

// The caption is the colour's name, such as "#ff0000", or "(none)" for an invalid colour, which
// also gets no swatch. The button has no parent until the caller puts it in a layout.
QPushButton *colorButton(const QColor &color)
{
    auto *button = new QPushButton(color.isValid() ? color.name() : Lang::text("(brak)", "(none)", "(keine)", ""));
    if (color.isValid()) {
        QPixmap swatch(14, 14);
        swatch.fill(color);
        button->setIcon(QIcon(swatch));
    }
    return button;
}

} // namespace

ReportPropertyPanel::ReportPropertyPanel(ReportDesignerEditor *designer, QWidget *parent)
    : QWidget(parent), m_designer(designer)
{
    setObjectName(QStringLiteral("propertyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // Resizable, so the form follows the panel's width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll);
    rebuild();
}

QString ReportPropertyPanel::caption(const QString &property)
{
    for (const Caption &c : Captions)
        if (property == QLatin1String(c.property))
            return Lang::text(c.pl, c.en, c.de, "");
    return property;
}

void ReportPropertyPanel::setObject(ReportObject *object)
{
    // Any change of selection builds the form anew; there is no partial update.
    m_object = object;
    rebuild();
}

void ReportPropertyPanel::refresh()
{
    rebuild();
}

void ReportPropertyPanel::apply(const char *property, const QVariant &value)
{
    // With nothing selected an edit is dropped.
    ReportObject *object = m_object;
    if (!object)
        return;
    // The editor that sent this is replaced while its signal is still running.
    const QByteArray name(property);
    // The write runs in a later event-loop turn. The QPointer turns null if the object is deleted
    // meanwhile, and then the form is rebuilt instead of writing. With the panel as context, the
    // call is dropped if the panel goes first.
    QTimer::singleShot(0, this, [this, object = QPointer<ReportObject>(object), name, value] {
        if (object)
            m_designer->setObjectProperty(object, name.constData(), value);
        else
            rebuild();
    });
}

void ReportPropertyPanel::rebuild()
{
    // The new form is built completely before it replaces the old one.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("propertyContent"));
    auto *form = new QFormLayout(content);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(6, 6, 6, 6);
    ReportObject *object = m_object;
    if (object) {
        // Walks up the parent chain to the enclosing page, which may be the object itself; true
        // only when that page is in text mode.
        const bool textPage = [&] {
            QObject *o = object;
            while (o && !qobject_cast<ReportPage *>(o))
                o = o->parent();
            auto *page = qobject_cast<ReportPage *>(o);
            return page && page->mode() == ReportPage::Text;
        }();
        auto *typeLabel = new QLabel(QStringLiteral("<b>%1</b>").arg(object->typeName()));
        form->addRow(typeLabel);
        const QMetaObject *mo = object->metaObject();
        // Starts after QObject's own properties, so objectName is skipped while those of every
        // class between QObject and the object's own class are shown.
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            // Read-only and non-stored properties get no row.
            if (!p.isWritable() || !p.isStored())
                continue;
            const char *name = p.name();
            // For example "prop_width"; editors that already carry a name keep it.
            const QString editorName = QStringLiteral("prop_") + QLatin1String(name);
            const QVariant value = p.read(object);
            QWidget *editor = nullptr;
            // Enums are checked first. The combo holds each key's caption with its value as data;
            // a value with no matching key leaves no entry selected.
            if (p.isEnumType()) {
                auto *box = new QComboBox;
                const QMetaEnum e = p.enumerator();
                for (int j = 0; j < e.keyCount(); ++j)
                    box->addItem(enumCaption(e.name(), e.key(j)), e.value(j));
                box->setCurrentIndex(box->findData(value.toInt()));
                // activated fires only on the user's choice, so filling the combo never writes
                // back.
                connect(box, &QComboBox::activated, this,
                        [this, name, box](int) { apply(name, box->currentData()); });
                editor = box;
            } else if (qstrcmp(name, "paperSize") == 0) {
                auto *box = new QComboBox;
                box->addItem(QStringLiteral("A4"), ReportPage::PaperA4);
                box->addItem(QStringLiteral("A5"), ReportPage::PaperA5);
                box->addItem(Lang::text("Własny", "Custom", "Benutzerdefiniert", ""), ReportPage::PaperCustom);
                int index = box->findData(value.toInt());
                if (index < 0) {
                    box->addItem(QString::number(value.toInt()), value.toInt());
                    index = box->count() - 1;
                }
                box->setCurrentIndex(index);
                connect(box, &QComboBox::activated, this,
                        [this, name, box](int) { apply(name, box->currentData()); });
                editor = box;
            } else if (qstrcmp(name, "dataSet") == 0) {
                auto *box = new QComboBox;
                // Editable, with an empty first entry, so a data set can be cleared or a name
                // typed that the layout does not list.
                box->setEditable(true);
                box->addItem(QString());
                for (const ReportLayout::DataSetInfo &ds : m_designer->layout().dataSets())
                    box->addItem(ds.name);
                box->setCurrentText(value.toString());
                connect(box, &QComboBox::activated, this,
                        [this, name, box](int) { apply(name, box->currentText().trimmed()); });
                // editingFinished also fires when the focus leaves an unchanged field; comparing
                // with the value read at build time keeps that from writing.
                connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, name, box, value] {
                    if (box->currentText().trimmed() != value.toString())
                        apply(name, box->currentText().trimmed());
                });
                editor = box;
            } else if (qstrcmp(name, "text") == 0) {
                auto *edit = new CommitTextEdit;
                edit->setPlainText(value.toString());
                edit->document()->setModified(false);
                // Multi-line text that commits on focus loss rather than with each keystroke.
                edit->setFixedHeight(80);
                edit->onCommit = [this, name](const QString &text) { apply(name, text); };
                editor = edit;
            } else {
                // Value types without a case below get no editor and so no row.
                switch (value.metaType().id()) {
                case QMetaType::Bool: {
                    auto *box = new QCheckBox;
                    box->setChecked(value.toBool());
                    connect(box, &QCheckBox::toggled, this, [this, name](bool on) { apply(name, on); });
                    editor = box;
                    break;
                }
                case QMetaType::Double: {
                    auto *spin = new QDoubleSpinBox;
                    // reportPropertyRange is given the default bounds of plus and minus 10000 to
                    // replace for the named property.
                    double min = -10000, max = 10000;
                    reportPropertyRange(name, &min, &max);
                    spin->setRange(min, max);
                    // Geometry on a text-mode page uses whole steps of 1 with no unit; everything
                    // else uses two decimals, steps of 0.5 and millimetres.
                    spin->setDecimals(textPage && isGeometry(name) ? 0 : 2);
                    spin->setSingleStep(textPage && isGeometry(name) ? 1 : 0.5);
                    // Without keyboard tracking, typing "120" does not apply 1 and 12 on the way.
                    spin->setKeyboardTracking(false);
                    if (!textPage || !isGeometry(name))
                        spin->setSuffix(QStringLiteral(" mm"));
                    // The value is set before the connect below, so filling the editor does not
                    // trigger apply; the other editors follow the same order.
                    spin->setValue(value.toDouble());
                    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, name](double v) { apply(name, v); });
                    editor = spin;
                    break;
                }
                case QMetaType::Int: {
                    auto *spin = new QSpinBox;
                    // Integers default to 0 through 100000 unless reportPropertyRange changes
                    // that.
                    double min = 0, max = 100000;
                    reportPropertyRange(name, &min, &max);
                    spin->setRange(int(min), int(max));
                    spin->setKeyboardTracking(false);
                    spin->setValue(value.toInt());
                    connect(spin, &QSpinBox::valueChanged, this, [this, name](int v) { apply(name, v); });
                    editor = spin;
                    break;
                }
                case QMetaType::QString: {
                    auto *edit = new QLineEdit(value.toString());
                    connect(edit, &QLineEdit::editingFinished, this, [this, name, edit, value] {
                        if (edit->text() != value.toString())
                            apply(name, edit->text());
                    });
                    editor = edit;
                    break;
                }
                case QMetaType::QFont: {
                    // Each change builds a font from the one read at build time with the five
                    // edited attributes replaced, so attributes without a control are carried
                    // over.
                    const QFont font = value.value<QFont>();
                    auto *box = new QWidget;
                    auto *v = new QVBoxLayout(box);
                    v->setContentsMargins(0, 0, 0, 0);
                    auto *family = new QFontComboBox;
                    family->setObjectName(QStringLiteral("prop_font_family"));
                    family->setCurrentFont(font);
                    v->addWidget(family);
                    auto *row = new QHBoxLayout;
                    auto *size = new QDoubleSpinBox;
                    size->setObjectName(QStringLiteral("prop_font_size"));
                    size->setRange(4, 96);
                    size->setDecimals(1);
                    size->setKeyboardTracking(false);
                    size->setSuffix(QStringLiteral(" pt"));
                    // A font set in pixels has no point size, and then 10 pt is shown.
                    size->setValue(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
                    row->addWidget(size);
                    // Creates a checkable button on the size row with its initial state.
                    auto makeToggle = [&](const QString &objectName, const QString &text, bool on) {
                        auto *t = new QToolButton;
                        t->setObjectName(objectName);
                        t->setText(text);
                        t->setCheckable(true);
                        t->setChecked(on);
                        row->addWidget(t);
                        return t;
                    };
                    QToolButton *bold = makeToggle(QStringLiteral("prop_font_bold"), Lang::text("P", "B", "F", ""), font.bold());
                    QToolButton *italic = makeToggle(QStringLiteral("prop_font_italic"), Lang::text("K", "I", "K", ""), font.italic());
                    QToolButton *underline = makeToggle(QStringLiteral("prop_font_underline"), Lang::text("PD", "U", "U", ""), font.underline());
                    // The bold button shows its own letter in bold.
                    QFont b = bold->font();
                    b.setBold(true);
                    bold->setFont(b);
                    v->addLayout(row);
                    // Reads all five controls on any change, so each edit applies the complete
                    // font.
                    auto commitFont = [this, name, family, size, bold, italic, underline, font] {
                        QFont f = font;
                        f.setFamily(family->currentFont().family());
                        f.setPointSizeF(size->value());
                        f.setBold(bold->isChecked());
                        f.setItalic(italic->isChecked());
                        f.setUnderline(underline->isChecked());
                        apply(name, f);
                    };
                    connect(family, &QFontComboBox::activated, this, commitFont);
                    connect(size, &QDoubleSpinBox::valueChanged, this, commitFont);
                    connect(bold, &QToolButton::toggled, this, commitFont);
                    connect(italic, &QToolButton::toggled, this, commitFont);
                    connect(underline, &QToolButton::toggled, this, commitFont);
                    editor = box;
                    break;
                }
                case QMetaType::QColor: {
                    const QColor color = value.value<QColor>();
                    auto *box = new QWidget;
                    auto *h = new QHBoxLayout(box);
                    h->setContentsMargins(0, 0, 0, 0);
                    QPushButton *button = colorButton(color);
                    h->addWidget(button, 1);
                    connect(button, &QPushButton::clicked, this, [this, name, color] {
                        // The dialog starts from the current colour, or white when none is set; a
                        // cancelled dialog gives an invalid colour, which is ignored.
                        const QColor chosen = QColorDialog::getColor(color.isValid() ? color : Qt::white, this);
                        if (chosen.isValid())
                            apply(name, chosen);
                    });
                    auto *clear = new QToolButton;
                    clear->setText(QStringLiteral("×"));
                    clear->setToolTip(Lang::text("Bez koloru", "No colour", "Keine Farbe", ""));
                    h->addWidget(clear);
                    // An invalid QColor is written to mean no colour.
                    connect(clear, &QToolButton::clicked, this, [this, name] { apply(name, QColor()); });
                    editor = box;
                    break;
                }
                case QMetaType::QImage: {
                    const QImage image = value.value<QImage>();
                    auto *box = new QWidget;
                    auto *h = new QHBoxLayout(box);
                    h->setContentsMargins(0, 0, 0, 0);
                    // The button shows "Load..." when there is no picture, otherwise its size,
                    // such as "640 × 480".
                    auto *load = new QPushButton(image.isNull() ? Lang::text("Wczytaj...", "Load...", "Laden...", "")
                                                                : QStringLiteral("%1 × %2").arg(image.width()).arg(image.height()));
                    h->addWidget(load, 1);
                    connect(load, &QPushButton::clicked, this, [this, name] {
                        QStringList patterns;
                        // A filter like "*.png *.jpg" built from every format the image reader
                        // supports.
                        for (const QByteArray &f : QImageReader::supportedImageFormats())
                            patterns << QStringLiteral("*.") + QString::fromLatin1(f);
                        const QString file = QFileDialog::getOpenFileName(
                            this, Lang::text("Wybierz obraz", "Choose a picture", "Bild wählen", ""), QString(),
                            Lang::text("Obrazy", "Pictures", "Bilder", "") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
                        if (file.isEmpty())
                            return;
                        QImage loaded(file);
                        // A file that fails to load is ignored and leaves the picture unchanged.
                        if (!loaded.isNull())
                            apply(name, loaded);
                    });
                    auto *clear = new QToolButton;
                    clear->setText(QStringLiteral("×"));
                    h->addWidget(clear);
                    // A null image clears the picture.
                    connect(clear, &QToolButton::clicked, this, [this, name] { apply(name, QImage()); });
                    editor = box;
                    break;
                }
                default:
                    break;
                }
            }
            if (!editor)
                continue;
            // Subwidgets of the font editor keep their own names; only the outer widget gets the
            // "prop_" name.
            if (editor->objectName().isEmpty())
                editor->setObjectName(editorName);
            form->addRow(caption(QLatin1String(name)), editor);
            // Memos get a second row right under their text.
            if (qstrcmp(name, "text") == 0 && qobject_cast<ReportMemo *>(object)) {
                // The memo's data field: one of the data sets' fields as its whole text.
                auto *fields = new QComboBox;
                fields->setObjectName(QStringLiteral("prop_dataField"));
                // The empty entry has empty data, and choosing it writes nothing.
                fields->addItem(QString(), QString());
                const QString text = value.toString();
                for (const ReportLayout::DataSetInfo &ds : m_designer->layout().dataSets()) {
                    for (const QString &field : ds.fields) {
                        // Data set Orders with field Total gives [Orders."Total"]; the entry is
                        // selected only when the memo's text is exactly that expression.
                        const QString expression = QStringLiteral("[%1.\"%2\"]").arg(ds.name, field);
                        fields->addItem(ds.name + QLatin1Char('.') + field, expression);
                        if (text == expression)
                            fields->setCurrentIndex(fields->count() - 1);
                    }
                }
                // Disabled when no data set has fields, leaving only the empty entry.
                fields->setEnabled(fields->count() > 1);
                connect(fields, &QComboBox::activated, this, [this, fields](int) {
                    const QString expression = fields->currentData().toString();
                    if (!expression.isEmpty())
                        apply("text", expression);
                });
                form->addRow(caption(QStringLiteral("dataField")), fields);
            }
        }
    } else {
        // Without a selected object the form holds only this label.
        form->addRow(new QLabel(Lang::text("Nic nie zaznaczono", "Nothing selected", "Nichts ausgewählt", "")));
    }
    // The old content is deleted later, not now, since this may run from a handler of a widget
    // inside it.
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(content);
    if (old)
        old->deleteLater();
}
