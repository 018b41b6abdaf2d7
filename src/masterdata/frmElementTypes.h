#pragma once

#include "core/uSingleWindow.h"
#include "masterdata/uTypesAttributesWindow.h"

#include <QList>

class QAction;

// Element types with the attributes placed on each of them, and the attribute types,
// edited in the manager's edit lists until one of the saves writes them. Guarded by the
// element-types right; at view level only the refreshes and close are left.
class TFormElementTypes : public TFormTypesWithAttributes, public TSingleWindow<TFormElementTypes>
{
    Q_OBJECT
public:

    explicit TFormElementTypes(QWidget *parent = nullptr);
    ~TFormElementTypes() override;

    // The data types, user dictionaries and element types the drop-down columns offer.
    void FillLookups();
    // The saves of one part; false (with the message shown) when the save was refused.
    bool SaveAttributeTypes();
    bool SaveElementTypes(bool showInfo);

    QAction *actElemTypeAddItem = nullptr;
    QAction *actElemTypesDelItem = nullptr;
    QAction *actElemTypesSave = nullptr;
    QAction *actElemTypesRefresh = nullptr;
    QAction *actElemAttribAdd = nullptr;
    QAction *actElemAttribDel = nullptr;
    QAction *actAttribAdd = nullptr;
    QAction *actAttribDel = nullptr;
    QAction *actAttribSave = nullptr;
    QAction *actAttribRefresh = nullptr;
    QAction *actElemTypeAttribSave = nullptr;
    QAction *actElemTypeAttribRefresh = nullptr;

    GridMasterDetailView *gridElemTypes() const { return m_elemTypes; }
    GridTableView *gridElemTypesTableView() const;
    GridTableView *gridElemAttribTypesTableView() const;
    GridTableView *gridAttribTypesTableView() const { return m_attribTypes; }

    // The entries of the kind column for dictionary rows and element-type rows.
    const QList<GridChoice> &repositoryDictionaryKind() const { return DictionaryKinds(); }
    const QList<GridChoice> &repositoryElementTypeKind() const { return ElementTypeKinds(); }

protected:
    bool CanCloseWindow() override;

private:
    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override;
    void ManagerSave(TResultRec &result) override;

    void bindElementTypes();
    void bindAttributeTypes();
    bool canEditAttribute(int row, int column) const;
    void rebuildElementTypeButtons();

    void actElemTypeAddItemExecute();
    void actElemTypesDelItemExecute();
    void actElemTypesSaveExecute();
    void actElemTypesRefreshExecute();
    void actElemAttribAddExecute();
    void actElemAttribDelExecute();
    void actAttrMoveUpExecute();
    void actAttrMoveDownExecute();
    void actAttribAddExecute();
    void actAttribDelExecute();
    void actAttribSaveExecute();
    void actAttribRefreshExecute();
    void actElemTypeAttribSaveExecute();
    void actElemTypeAttribRefreshExecute();

    GridMasterDetailView *m_elemTypes = nullptr;
    GridTableView *m_attribTypes = nullptr;
};
