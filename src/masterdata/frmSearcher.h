#pragma once

#include "core/uHelpFunctions.h"
#include "core/uObjectList.h"
#include "masterdata/cItemSearcher.h"
#include "masterdata/cServiceSearcher.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class GridTableView;
class QPushButton;
class TDataSourceSearcher;
class TItemDBBase;

// Picks a dictionary item or an element by part of its name (or, for contractors and
// products, of its code, address or tax number) and writes its id into the target: an
// attribute value (its bound combo then shows the choice) or any other item (id and
// name). A borderless modal window that frees itself when it closes.
class TFormSearcher : public QDialog
{
    Q_OBJECT
public:
    TFormSearcher(QWidget *owner, TItemDBBase *target, const TSearcherParams &criteria);
    ~TFormSearcher() override;

    GridTableView *gridSearcher() const { return m_grid; }
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    const TObjectList<TItemSearcher> &Rows() const { return m_rows; }

    // Takes the focused row; nothing happens (the window stays open) without a row with
    // an id above 0.
    void OkExecute();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filterChanged(int columnId, const QString &text);

    QPointer<TItemDBBase> m_target;
    TServiceSearcher m_service;
    TObjectList<TItemSearcher> m_rows;
    std::unique_ptr<TDataSourceSearcher> m_source;
    GridTableView *m_grid = nullptr;
    QObject *m_gridTable = nullptr;
};
