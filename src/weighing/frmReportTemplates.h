#pragma once

#include <QDialog>

class GridTableView;
class QPushButton;
class TItemObject;

// The stored report templates: rename, flag for the menu or for date changes, delete.
class TFormReportTemplates : public QDialog
{
    Q_OBJECT
public:
    TFormReportTemplates(QWidget *owner, TItemObject *result);
    ~TFormReportTemplates() override;

    GridTableView *grid = nullptr;
    QPushButton *btnClose = nullptr, *btnRefresh = nullptr, *btnDelete = nullptr, *btnSave = nullptr;

    void TemplateDelete();
    void TemplateSave();
    void TemplateRefresh();

private:
    void rebind();

    TItemObject *m_result;
};
