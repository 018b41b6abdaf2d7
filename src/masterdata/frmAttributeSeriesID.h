#pragma once

#include "masterdata/uAncestorForFormAttribute.h"

#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

// One weighing series offered on a weighing form: its id and name.
struct TSeriesChoice
{
    int Id = 0;
    QString Name;
};

// The series chooser of weighing forms of series weighing types: an editable combo whose
// text is the series name, a New and a Refresh button. Bound to no value: the host reads
// the combo's text.
class TFormAttributeSeriesID : public TFormAncestorForAttribute
{
    Q_OBJECT
public:
    // The active series, and the current one (id) also when it is inactive. The series
    // live in a higher layer, which installs the loader; without one the list is empty.
    using SeriesLoader = std::function<QList<TSeriesChoice>(int currentSeriesId)>;
    static void SetSeriesLoader(SeriesLoader loader);

    static constexpr int MaxNameLength = 100;

    TFormAttributeSeriesID(QWidget *owner, int sizeType, bool showNewButton, int currentSeriesId);

    QLabel *lblAttrName = nullptr;
    QComboBox *comboBox = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnRefresh = nullptr;
    const QList<TSeriesChoice> &Series() const { return m_series; }
    // Fired by the New button.
    std::function<void(QObject *sender)> OnNewSeries;

    QString SeriesText() const;
    bool FocusEditor() override;
    // Reloads the list; with clear the text is emptied, else it stays.
    void ResetForNewRecord(bool clear) override;
    // Reloads the list, keeping the text.
    void RefreshList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadList(int currentSeriesId);

    QList<TSeriesChoice> m_series;
};
