#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

// The objects of a report layout: pages hold bands, bands hold memos, pictures, lines
// and shapes. Every object has a name (unique in its layout, compared without regard
// to case) and a visibility. Every stored attribute is a Q_PROPERTY, so that the layout
// file and a property editor see the same set.
//
// Units: geometry is in millimetres on graphic pages and in character cells (columns
// across, lines down) on text pages.

class ReportBand;
class ReportPage;
class ReportLayout;

// The values a stored number may take, for the file reader and the property editor
// alike: a layout names sizes in mm or character cells, never kilometres, so a
// damaged file cannot make a page, a text grid or a row count that no printer, no
// screen and no memory can hold. False for a property without a range.
bool reportPropertyRange(const char *property, double *min, double *max);

class ReportObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
public:
    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // The element name of the object in a layout file ("Memo", "Band" ...).
    virtual QString typeName() const = 0;

protected:
    explicit ReportObject(QObject *parent) : QObject(parent) {}

private:
    bool m_visible = true;
};

// An object placed on a band; its position is relative to the band's top-left corner.
class ReportComponent : public ReportObject
{
    Q_OBJECT
    Q_PROPERTY(double left READ left WRITE setLeft)
    Q_PROPERTY(double top READ top WRITE setTop)
    Q_PROPERTY(double width READ width WRITE setWidth)
    Q_PROPERTY(double height READ height WRITE setHeight)
public:
    double left() const { return m_left; }
    void setLeft(double v) { m_left = v; }
    double top() const { return m_top; }
    void setTop(double v) { m_top = v; }
    double width() const { return m_width; }
    void setWidth(double v) { m_width = v; }
    double height() const { return m_height; }
    void setHeight(double v) { m_height = v; }
    void setGeometry(double left, double top, double width, double height);

    ReportBand *band() const;

protected:
    explicit ReportComponent(QObject *parent) : ReportObject(parent) {}

private:
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
};

// A text box. Its text may hold [expressions]: report variables, data-set fields,
// SUM(...) over a band, Page, PageCount and RecordNo (see ReportExpression).
class ReportMemo : public ReportComponent
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool expressions READ hasExpressions WRITE setExpressions)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(HAlign hAlign READ hAlign WRITE setHAlign)
    Q_PROPERTY(VAlign vAlign READ vAlign WRITE setVAlign)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool canGrow READ canGrow WRITE setCanGrow)
    Q_PROPERTY(bool stretchToBand READ stretchToBand WRITE setStretchToBand)
    Q_PROPERTY(bool frameLeft READ frameLeft WRITE setFrameLeft)
    Q_PROPERTY(bool frameTop READ frameTop WRITE setFrameTop)
    Q_PROPERTY(bool frameRight READ frameRight WRITE setFrameRight)
    Q_PROPERTY(bool frameBottom READ frameBottom WRITE setFrameBottom)
    Q_PROPERTY(double frameWidth READ frameWidth WRITE setFrameWidth)
    Q_PROPERTY(QColor frameColor READ frameColor WRITE setFrameColor)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
public:
    enum HAlign { Left, Center, Right };
    Q_ENUM(HAlign)
    enum VAlign { Top, Middle, Bottom };
    Q_ENUM(VAlign)

    Q_INVOKABLE explicit ReportMemo(QObject *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Memo"); }

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // Off: the text is printed as it stands, brackets included.
    bool hasExpressions() const { return m_expressions; }
    void setExpressions(bool on) { m_expressions = on; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c) { m_textColor = c; }
    // An invalid colour leaves the box unfilled.
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &c) { m_fillColor = c; }
    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign a) { m_hAlign = a; }
    VAlign vAlign() const { return m_vAlign; }
    void setVAlign(VAlign a) { m_vAlign = a; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }
    // The memo grows downwards to hold its whole text.
    bool canGrow() const { return m_canGrow; }
    void setCanGrow(bool on) { m_canGrow = on; }
    // The memo reaches down to the bottom of its band (after the band grew), so that
    // framed cells of one row line up.
    bool stretchToBand() const { return m_stretchToBand; }
    void setStretchToBand(bool on) { m_stretchToBand = on; }
    bool frameLeft() const { return m_frameLeft; }
    void setFrameLeft(bool on) { m_frameLeft = on; }
    bool frameTop() const { return m_frameTop; }
    void setFrameTop(bool on) { m_frameTop = on; }
    bool frameRight() const { return m_frameRight; }
    void setFrameRight(bool on) { m_frameRight = on; }
    bool frameBottom() const { return m_frameBottom; }
    void setFrameBottom(bool on) { m_frameBottom = on; }
    void setFrame(bool on) { m_frameLeft = m_frameTop = m_frameRight = m_frameBottom = on; }
    // Line width of the frame in millimetres.
    double frameWidth() const { return m_frameWidth; }
    void setFrameWidth(double mm) { m_frameWidth = mm; }
    QColor frameColor() const { return m_frameColor; }
    void setFrameColor(const QColor &c) { m_frameColor = c; }
    // Decimals of numbers that expressions give; -1 prints them as they are.
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }

private:
    QString m_text;
    bool m_expressions = true;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_fillColor;
    HAlign m_hAlign = Left;
    VAlign m_vAlign = Top;
    bool m_wordWrap = true;
    bool m_canGrow = false;
    bool m_stretchToBand = false;
    bool m_frameLeft = false;
    bool m_frameTop = false;
    bool m_frameRight = false;
    bool m_frameBottom = false;
    double m_frameWidth = 0.2;
    QColor m_frameColor = Qt::black;
    int m_decimals = -1;
};

// A picture; the layout file keeps it as PNG.
class ReportPicture : public ReportComponent
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage)
    Q_PROPERTY(SizeMode sizeMode READ sizeMode WRITE setSizeMode)
public:
    enum SizeMode { KeepAspect, Stretch, Center };
    Q_ENUM(SizeMode)

    Q_INVOKABLE explicit ReportPicture(QObject *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Picture"); }

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    void clear() { m_image = QImage(); }
    // False (picture unchanged) when the file is missing or no image.
    bool loadFromFile(const QString &fileName);
    // Image data of any format Qt reads (JPEG, PNG ...). False, and the picture
    // unchanged, for empty or unreadable data.
    bool loadFromData(const QByteArray &data);
    SizeMode sizeMode() const { return m_sizeMode; }
    void setSizeMode(SizeMode mode) { m_sizeMode = mode; }

private:
    QImage m_image;
    SizeMode m_sizeMode = KeepAspect;
};

// A straight line from (left, top) to (left + width, top + height).
class ReportLine : public ReportComponent
{
    Q_OBJECT
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    Q_INVOKABLE explicit ReportLine(QObject *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Line"); }

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double mm) { m_lineWidth = mm; }
    QColor color() const { return m_color; }
    void setColor(const QColor &c) { m_color = c; }

private:
    double m_lineWidth = 0.2;
    QColor m_color = Qt::black;
};

// A rectangle (a frame around other objects, or a filled box).
class ReportShape : public ReportComponent
{
    Q_OBJECT
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
public:
    Q_INVOKABLE explicit ReportShape(QObject *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Shape"); }

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double mm) { m_lineWidth = mm; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &c) { m_lineColor = c; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &c) { m_fillColor = c; }

private:
    double m_lineWidth = 0.2;
    QColor m_lineColor = Qt::black;
    QColor m_fillColor;
};

// A band: a strip across the page printed once (title, summary, footer), on every page
// (page header and footer) or once per row (master data). A master data band runs over
// the rows of its data set, or, without one, `rowCount` times.
class ReportBand : public ReportObject
{
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(double height READ height WRITE setHeight)
    Q_PROPERTY(QString dataSet READ dataSetName WRITE setDataSetName)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(bool canGrow READ canGrow WRITE setCanGrow)
public:
    // Title: once at the top of the first page. PageHeader / PageFooter: every page.
    // MasterData: once per row. Footer: once after the rows of the master data band
    // before it (not when that band is hidden). Summary: once at the end of the page's bands.
    enum Kind { Title, PageHeader, MasterData, Footer, Summary, PageFooter };
    Q_ENUM(Kind)

    Q_INVOKABLE explicit ReportBand(QObject *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Band"); }

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    double height() const { return m_height; }
    void setHeight(double h) { m_height = h; }
    // Name of the data set that feeds a master data band; empty: the row count does.
    QString dataSetName() const { return m_dataSet; }
    void setDataSetName(const QString &name) { m_dataSet = name; }
    int rowCount() const { return m_rowCount; }
    void setRowCount(int count) { m_rowCount = count; }
    // The band grows to hold the memos that grew.
    bool canGrow() const { return m_canGrow; }
    void setCanGrow(bool on) { m_canGrow = on; }

    const QList<ReportComponent *> &objects() const { return m_objects; }
    // Adds a new object of type T at the end (drawn last) and returns it; the band owns it.
    template <class T> T *addObject(const QString &name)
    {
        auto *object = new T(this);
        object->setName(name);
        m_objects.append(object);
        return object;
    }
    // Takes ownership of an object created elsewhere (taking it from its old band).
    void insertObject(int index, ReportComponent *object);
    // Changes the drawing order.
    void moveObject(int from, int to);
    // Removes and deletes the object.
    void removeObject(ReportComponent *object);

    ReportPage *page() const;

private:
    Kind m_kind = MasterData;
    double m_height = 10;
    QString m_dataSet;
    int m_rowCount = 1;
    bool m_canGrow = false;
    QList<ReportComponent *> m_objects;
};

// A page of the layout. Graphic pages have a paper size (code 9 A4, 11 A5, 256 custom,
// width and height in mm), an orientation and margins in mm. Text pages are a grid of
// `columns` characters and `lines` lines (0: as long as the content) for dot-matrix
// printers; their margins count cells.
class ReportPage : public ReportObject
{
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode WRITE setMode)
    Q_PROPERTY(int paperSize READ paperSize WRITE setPaperSize)
    Q_PROPERTY(double paperWidth READ paperWidth WRITE setPaperWidth)
    Q_PROPERTY(double paperHeight READ paperHeight WRITE setPaperHeight)
    Q_PROPERTY(Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(double marginLeft READ marginLeft WRITE setMarginLeft)
    Q_PROPERTY(double marginTop READ marginTop WRITE setMarginTop)
    Q_PROPERTY(double marginRight READ marginRight WRITE setMarginRight)
    Q_PROPERTY(double marginBottom READ marginBottom WRITE setMarginBottom)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int lines READ lines WRITE setLines)
public:
    enum Mode { Graphic, Text };
    Q_ENUM(Mode)
    enum Orientation { Portrait, Landscape };
    Q_ENUM(Orientation)

    static constexpr int PaperA4 = 9;
    static constexpr int PaperA5 = 11;
    static constexpr int PaperCustom = 256;

    // Size of one character cell of a text page when it is drawn (10 characters per
    // inch, 6 lines per inch).
    static constexpr double CellWidthMm = 2.54;
    static constexpr double CellHeightMm = 25.4 / 6.0;

    Q_INVOKABLE explicit ReportPage(QObject *parent = nullptr);
    QString typeName() const override { return QStringLiteral("Page"); }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    int paperSize() const { return m_paperSize; }
    // Codes 9 and 11 also set the paper's width and height; any other code keeps them.
    void setPaperSize(int code);
    double paperWidth() const { return m_paperWidth; }
    void setPaperWidth(double mm) { m_paperWidth = mm; }
    double paperHeight() const { return m_paperHeight; }
    void setPaperHeight(double mm) { m_paperHeight = mm; }
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation o) { m_orientation = o; }
    double marginLeft() const { return m_marginLeft; }
    void setMarginLeft(double v) { m_marginLeft = v; }
    double marginTop() const { return m_marginTop; }
    void setMarginTop(double v) { m_marginTop = v; }
    double marginRight() const { return m_marginRight; }
    void setMarginRight(double v) { m_marginRight = v; }
    double marginBottom() const { return m_marginBottom; }
    void setMarginBottom(double v) { m_marginBottom = v; }
    void setMargins(double left, double top, double right, double bottom);
    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = columns; }
    int lines() const { return m_lines; }
    void setLines(int lines) { m_lines = lines; }

    // The sheet as printed, in mm: portrait puts the shorter side across, landscape
    // the longer one, whatever order width and height were given in.
    QSizeF paperSizeMm() const;
    // The page in its own units (mm, or cells of a text page; a text page without a
    // line count reports height 0).
    QSizeF pageSize() const;

    const QList<ReportBand *> &bands() const { return m_bands; }
    // Adds a band at the end (print order within the page follows the list).
    ReportBand *addBand(ReportBand::Kind kind, const QString &name);
    void insertBand(int index, ReportBand *band);
    void moveBand(int from, int to);
    void removeBand(ReportBand *band);
    // The first band of a kind, or null.
    ReportBand *band(ReportBand::Kind kind) const;

    ReportLayout *layout() const;

private:
    Mode m_mode = Graphic;
    int m_paperSize = PaperA4;
    double m_paperWidth = 210;
    double m_paperHeight = 297;
    Orientation m_orientation = Portrait;
    double m_marginLeft = 10;
    double m_marginTop = 10;
    double m_marginRight = 10;
    double m_marginBottom = 10;
    int m_columns = 80;
    int m_lines = 0;
    QList<ReportBand *> m_bands;
};
