#pragma once

#include "core/uSingleWindow.h"
#include "masterdata/uTypesAttributesWindow.h"

#include <QList>

class QAction;

// Weighing types with their ordered attributes, and the weighing types each scale offers
// (active, default, series), edited in the manager's edit lists until a save writes them.
// Guarded by the weighing-types right; at view level only the refreshes and close are
// left. The scale list is read again every time the window opens.
class TFormWeightingTypes : public TFormTypesWithAttributes, public TSingleWindow<TFormWeightingTypes>
{
    Q_OBJECT
public:

    explicit TFormWeightingTypes(QWidget *parent = nullptr);
    ~TFormWeightingTypes() override;

    // The attribute types, data types, user dictionaries and element types the drop-down
    // columns offer.
    void FillLookups();
    // The saves of one part; false (with the message shown) when the save was refused.
    bool SaveWeightingTypes(bool showInfo);
    bool SaveScaleLinks(bool showInfo);

    QAction *actWeightTypeAdd = nullptr;
    QAction *actWeightTypesDel = nullptr;
    QAction *actAttribAdd = nullptr;
    QAction *actAttribDel = nullptr;
    QAction *actWeightTypeSave = nullptr;
    QAction *actWeightTypeRefresh = nullptr;
    QAction *actScaleWeightTypeAdd = nullptr;
    QAction *actScaleWeightTypeDel = nullptr;
    QAction *actScaleWeightTypeSave = nullptr;
    QAction *actScaleWeightTypeRefresh = nullptr;
    QAction *actWeightTypeScaleSave = nullptr;
    QAction *actWeightTypeScaleRefresh = nullptr;

    GridMasterDetailView *gridScaleWeightTypes() const { return m_scales; }
    GridMasterDetailView *gridWeightAttrTypes() const { return m_types; }
    GridTableView *gridScaleTableView() const;
    GridTableView *gridScaleWeightTypesTableView() const;
    GridTableView *gridWeightTypesTableView() const;
    GridTableView *gridWeightAttrTypesTableView() const;

    // The entries of the attribute column: every attribute type but files and pictures.
    const QList<GridChoice> &attributeTypeChoices() const { return m_attributeTypes; }

protected:
    bool CanCloseWindow() override;

private:
    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override;
    void ManagerSave(TResultRec &result) override;

    void bindScales();
    void bindWeightingTypes();
    bool canEditAttribute(int row) const;
    bool canEditLink() const;

    void actWeightTypeAddExecute();
    void actWeightTypesDelExecute();
    void actAttribAddExecute();
    void actAttribDelExecute();
    void actAttrMoveUpExecute();
    void actAttrMoveDownExecute();
    void actWeightTypeSaveExecute();
    void actWeightTypeRefreshExecute();
    void actScaleWeightTypeAddExecute();
    void actScaleWeightTypeDelExecute();
    void actScaleWeightTypeSaveExecute();
    void actScaleWeightTypeRefreshExecute();
    void actWeightTypeScaleSaveExecute();
    void actWeightTypeScaleRefreshExecute();

    GridMasterDetailView *m_scales = nullptr;
    GridMasterDetailView *m_types = nullptr;
    QList<GridChoice> m_attributeTypes;
};
