#pragma once

#include "report/reportdesignereditor.h"
#include "report/reportlayout.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QScrollArea;
class ReportDesignerCanvas;
class ReportPropertyPanel;

// An entry of the designer's palette: what the layouts of a program can read. The
// expression is written without brackets ("F_042_VALUE", "ds.\"COL1\"").
struct ReportPaletteEntry
{
    QString caption;
    QString expression;
};
struct ReportPaletteGroup
{
    QString caption;
    QList<ReportPaletteEntry> entries;
};

// The layout designer: the pages of a layout on a canvas with their bands and
// objects, a property panel, an object tree and a palette of expressions. It edits
// the layout it was given; it neither creates nor opens layouts of its own. Saving
// goes through the save hook of the program that opened it.
//
// Every edit is one undo step; the layout is kept as its file text after each step,
// so undo restores exactly what was there and "modified" means "differs from what
// was loaded or last saved".
class ReportDesigner : public QMainWindow, public ReportDesignerEditor
{
    Q_OBJECT
public:
    // Answers true once the layout is stored; false (with *error for a failure, empty
    // when the user cancelled) keeps it modified.
    using SaveHook = std::function<bool(ReportDesigner &designer, bool saveAs, QString *error)>;

    static constexpr int UndoLimit = 100;
    // Defaults of new pages and new memos.
    static constexpr double DefaultMarginMm = 10;
    static constexpr int DefaultPaperSize = ReportPage::PaperA4;
    static constexpr double DefaultFontPointSize = 10; // a font 13 pixels high at 96 dpi
    static QFont defaultFont();

    explicit ReportDesigner(QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // Replaces what is edited. False (and nothing changed) when the file cannot be
    // loaded; *error says why.
    bool loadFromFile(const QString &fileName, QString *error = nullptr);
    bool loadFromData(const QByteArray &data, QString *error = nullptr);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);

    ReportLayout &layout() override { return m_layout; }
    const ReportLayout &layout() const { return m_layout; }

    void setSaveHook(SaveHook hook) { m_saveHook = std::move(hook); }
    // Save and Save As both run the hook; true when it stored the layout.
    bool save(bool saveAs = false);
    bool isModified() const { return m_current != m_clean; }
    // Asks whether to save unsaved changes: true when the designer may close.
    bool maybeClose();

    void setPaletteGroups(const QList<ReportPaletteGroup> &groups);
    const QList<ReportPaletteGroup> &paletteGroups() const { return m_palette; }

    // --- editing: each call is one undo step --------------------------------
    ReportComponent *insertObject(Tool tool, ReportBand *band, const QRectF &rect) override;
    ReportBand *insertBand(ReportBand::Kind kind);
    ReportPage *addPage(ReportPage::Mode mode);
    void removeSelection() override;
    ReportMemo *insertExpression(const QString &expression, ReportBand *band = nullptr,
                                 const QPointF &at = QPointF()) override;
    bool setObjectProperty(ReportObject *object, const char *property, const QVariant &value) override;
    void moveSelection(double dx, double dy) override;
    void resizeSelection(double dw, double dh) override;
    void commit() override;
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    bool undo();
    bool redo();

    // --- selection and view -------------------------------------------------
    QList<ReportObject *> selection() const override;
    // The object the property panel shows: the last one selected, else the page.
    ReportObject *currentObject() const;
    void select(ReportObject *object, bool add = false) override;
    void setSelection(const QList<ReportObject *> &objects) override;
    void clearSelection() override;
    ReportPage *currentPage() const override;
    int currentPageIndex() const { return m_pageIndex; }
    void setCurrentPage(int index);

    Tool tool() const override { return m_tool; }
    void setTool(Tool tool) override;
    double zoom() const override { return m_zoom; }
    void setZoom(double zoom) override;
    bool snapToGrid() const override { return m_snap; }
    void setSnapToGrid(bool on);
    double gridSize() const override { return m_grid; }
    void setGridSize(double mm);
    double snap(double value, const ReportPage *page) const override;
    double gridStep(const ReportPage *page) const override;

    ReportDesignerCanvas *canvas() const { return m_canvas; }
    ReportPropertyPanel *propertyPanel() const { return m_properties; }
    QTreeWidget *objectTree() const { return m_tree; }
    QTreeWidget *palette() const { return m_paletteTree; }
    QTabBar *pageTabs() const { return m_pageTabs; }
    // The designer's actions by object name ("actSave", "actUndo", "actMemo" ...).
    QAction *action(const QString &objectName) const;
    // The status line's last message.
    QString statusText() const;

    void retranslate();

signals:
    void layoutChanged();
    void selectionChanged();
    void modifiedChanged(bool modified);

private:
    void createActions();
    void createDocks();
    void resetHistory();
    void afterReload(const QStringList &selectedNames);
    void refreshViews();
    void rebuildTree();
    void rebuildPageTabs();
    void syncTreeSelection();
    void updateActions();
    void showStatus(const QString &text);
    void showError(const QString &text);
    void paletteActivated(QTreeWidgetItem *item);
    ReportBand *targetBand() const;
    void placeNewObject(ReportComponent *object, Tool tool);

    ReportLayout m_layout;
    QString m_fileName;
    SaveHook m_saveHook;
    QByteArray m_current;
    QByteArray m_clean;
    QList<QByteArray> m_undo;
    QList<QByteArray> m_redo;
    QList<QPointer<ReportObject>> m_selection;
    int m_pageIndex = 0;
    Tool m_tool = SelectTool;
    double m_zoom = 1.0;
    bool m_snap = true;
    double m_grid = 2.0;
    bool m_syncing = false;
    QList<ReportPaletteGroup> m_palette;

    ReportDesignerCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    QTabBar *m_pageTabs = nullptr;
    ReportPropertyPanel *m_properties = nullptr;
    QTreeWidget *m_tree = nullptr;
    QTreeWidget *m_paletteTree = nullptr;
    QDockWidget *m_propertyDock = nullptr;
    QDockWidget *m_treeDock = nullptr;
    QDockWidget *m_paletteDock = nullptr;
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLabel *m_gridLabel = nullptr;
    QMenu *m_bandMenu = nullptr;
    QMenu *m_pageMenu = nullptr;
    QLabel *m_status = nullptr;
};

// The designer as a modal window; closing it with unsaved changes asks first.
class ReportDesignerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesignerDialog(QWidget *parent = nullptr);
    ReportDesigner *designer() const { return m_designer; }
    void retranslate();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ReportDesigner *m_designer = nullptr;
};
