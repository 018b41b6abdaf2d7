#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uObjectList.h"
#include "core/uSingleWindow.h"
#include "masterdata/cItemWeightingType.h"
#include "weighing/cItemWeighting.h"
#include "weighing/cManagerVSTDetail.h"

#include <QDateTime>
#include <QPointF>

#include <QSet>

#include <memory>

class QAction;
class QCheckBox;
class ChartPanel;
class QComboBox;
class QLineEdit;
class QSlider;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWidget;
class GridTableView;
class NullableDateTimeEdit;
class TPhotoCardView;

// The stored weighings of a period: a grid with a search and the detail tree of the
// focused weighing, a chart of the net and gross values, and the photo cards. Edit opens
// the stored-weighing window, Delete marks a weighing deleted, the ticket is previewed
// and the list saved as a text, CSV or spreadsheet file.
class TFormWeightingList : public TFormAncestorForMDIChild, public TSingleWindow<TFormWeightingList>
{
    Q_OBJECT
public:

    explicit TFormWeightingList(QWidget *parent = nullptr);
    ~TFormWeightingList() override;

    void NotifyDataChanged(TChildWindowId) override {}

    // The end of the period a To value stands for: to the end of its shown second, so
    // that a weighing of the day's last millisecond is in the period.
    static QDateTime PeriodEnd(const QDateTime &to);

    enum Tab { TabWeighings, TabChart, TabPictures };
    // The chart's series, in the order of its legend.
    enum ChartSeries { SeriesNetPoints, SeriesNetLine, SeriesGrossPoints, SeriesGrossLine, SeriesDeleted, SeriesCount };
    void SetTab(Tab tab);

    void Refresh();
    void Search();
    void Edit();
    void Delete();
    void WeightReceipt();
    void SaveList();
    void SaveChart();
    // Loads the attribute values of CurrentWeighing and rebuilds the tree now (the
    // timer does this 300 ms after the focus moves).
    void ShowDetails();

    TWeighting *CurrentWeighing() const { return m_current.get(); }
    const TObjectList<TItemWeightVSTDetail> &DetailNodes() const { return m_nodes; }

    QToolBar *toolBar() const { return m_toolBar; }
    // The bar entries of the scale and type choices.
    QAction *ScaleAction() const { return m_scaleAction; }
    QAction *TypesAction() const { return m_typesAction; }
    QAction *actClose = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actWeightReceipt = nullptr;
    QAction *actSearchPanel = nullptr;
    QAction *actSaveList = nullptr;
    QAction *actSearch = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QAction *actZoomFit = nullptr;
    QAction *actSaveChart = nullptr;
    NullableDateTimeEdit *edtFrom = nullptr;
    NullableDateTimeEdit *edtTo = nullptr;
    QComboBox *cmbScale = nullptr;
    QComboBox *cmbTypes = nullptr;
    QTabWidget *pageControl = nullptr;
    GridTableView *gridWeighings = nullptr;
    QTreeWidget *vstDetails = nullptr;
    QWidget *pnlSearch = nullptr;
    QCheckBox *chkWeighingNbr = nullptr;
    QLineEdit *edtWeighingNbr = nullptr;
    QLineEdit *edtSearchText = nullptr;
    QCheckBox *chkIncludeDates = nullptr;
    // The chart, or a note of why there is none.
    QWidget *chartView = nullptr;
    TPhotoCardView *cardPhotos = nullptr;
    QSlider *trackWidth = nullptr;
    QSlider *trackSize = nullptr;
    QTimer *detailTimer = nullptr;
    QSplitter *splitter = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ApplyTabRules();
    void FillFilterCombos();
    // A scale chosen for the chart: its filter takes the scale, and the Types choice
    // offers that scale's weighing types behind "All types", which it is set to.
    void ScaleChosen();
    void BuildDetailTree();
    void BuildChart();
    // Both axes back to the chart's data, zoomed to 90 % so that points at the ends are whole.
    void FitChart();
    void LoadPictures();
    void FocusedRowChanged(int sourceRow);
    // Widens the list's columns to their captions and the values loaded.
    void FitColumns();
    // The opening width: the list's columns whole beside the detail tree, as far as the
    // room the window has allows.
    void FitOpeningWidth();
    void HeaderClicked(int section);
    void BindSearcher();
    // The period of From and To; false (with the warning shown) when From is after To.
    bool ReadPeriod(QDateTime &start, QDateTime &end);
    int AccessLevel() const;

    QToolBar *m_toolBar = nullptr;
    QToolBar *m_chartBar = nullptr;
    ChartPanel *m_chart = nullptr;
    // The axes' ranges that hold the chart's data (x: milliseconds since the epoch).
    QPointF m_fitX{0, 1};
    QPointF m_fitY{0, 1};
    QList<QAction *> m_chartActions;
    std::unique_ptr<TWeighting> m_current;
    TObjectList<TWeightingAttribTypeValue> m_values;
    TObjectList<TItemWeightVSTDetail> m_nodes;
    QAction *m_fromAction = nullptr;
    QAction *m_toAction = nullptr;
    QAction *m_scaleAction = nullptr;
    QAction *m_typesAction = nullptr;
    bool m_shown = false;
    // The tabs loaded since the window opened: a tab shown for the first time loads itself.
    QSet<int> m_loadedTabs;
};
