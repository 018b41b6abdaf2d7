#pragma once

#include "core/uAncestorForMDIChild.h"

#include <QList>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class GridTableView;
class TCustomScale;
class TFormAncestorForAttribute;
class TFormAttributeSeriesID;
class TFormAttributeWeight;
class TPhotoCardView;

// One stored weighing: its type, series and attribute values can be changed; the
// measured values, date, operator and alibi number are shown. Tabs for the change
// history and the photos.
class TFormWeighting : public TFormAncestorForMDIChild
{
    Q_OBJECT
public:
    TFormWeighting(QWidget *owner, int weighingId);
    ~TFormWeighting() override;

    int WeighingId() const { return m_weighingId; }
    TCustomScale *Scale() const { return m_scale.get(); }

    // Saves through the weighing manager; a failure shows its message.
    bool SaveWeighing();
    void NotifyDataChanged(TChildWindowId) override {}

    // The open window of a weighing, if any.
    static TFormWeighting *FindOpen(int weighingId);

    QTabWidget *pageControl = nullptr;
    QWidget *tsActual = nullptr;
    QWidget *tsHistory = nullptr;
    QWidget *tsPhotos = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblUser = nullptr;
    QLabel *lblValueNet = nullptr;
    QLabel *lblValueTare = nullptr;
    QLabel *lblValueGross = nullptr;
    QLabel *lblAlibiCaption = nullptr;
    QLabel *lblAlibiNbr = nullptr;
    QScrollArea *scrollBoxData = nullptr;
    QAction *actSaveWeighting = nullptr;
    QPushButton *btnSaveWeighting = nullptr;
    GridTableView *gridHistoryTableView = nullptr;
    TPhotoCardView *gridPhotosView = nullptr;
    QSlider *trackBar = nullptr;
    QSlider *trackWidth = nullptr;

    TFormAttributeWeight *Header() const { return m_header; }
    TFormAttributeSeriesID *SeriesChooser() const { return m_series; }
    QList<TFormAncestorForAttribute *> Editors() const;

    // Marks the weighing modified when the series text differs from the stored one.
    void CheckSeriesChanged();

protected:
    bool CanCloseWindow() override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateWeightHeader();
    void BuildAttributePanel();
    void RemoveEditors();
    void WeighingTypeChanged();
    void RefreshAttributes();
    void EditorKeyDown(TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift);
    void actSaveWeightingExecute();
    void gridPhotosViewCellDblClick();
    QString seriesText() const;

    int m_weighingId;
    std::unique_ptr<TCustomScale> m_scale;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    TFormAttributeWeight *m_header = nullptr;
    TFormAttributeSeriesID *m_series = nullptr;
    QList<QPointer<TFormAncestorForAttribute>> m_editors;
    bool m_built = false;
};
