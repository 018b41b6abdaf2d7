#pragma once

#include "core/uAncestorForMDIChild.h"
#include "masterdata/uAttributeEditors.h"

#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>

class GridTableView;
class QAction;
class QEventLoop;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TCustomElement;
class TFormAncestorForAttribute;
class TFormAttributeMain;

// One element: its header (name, active flag, type), one editor per attribute of its
// type, its files and its pictures. A child window of the main window (from the element
// list), or a modal dialog (from the element combos' add and show buttons) that saves
// on OK. Rights: elements (45); level 9 changes only the elements its user created.
class TFormElement : public TFormAncestorForMDIChild
{
    Q_OBJECT
public:
    // idElementType: the type of a new element (0: chosen in the header); idElement: the
    // element shown, 0 for a new one. isMdiChild: the child-window variant, else the
    // dialog variant (use ExecuteModal).
    TFormElement(int idElementType, int idElement, bool isMdiChild, QWidget *parent = nullptr);
    ~TFormElement() override;

    // The dialog variant, shown modally; true when the element was saved with OK.
    static bool ExecuteModal(QWidget *parent, int idElementType, int idElement);
    // The open child window of an element, or none.
    static TFormElement *FindChildWindow(int idElement);
    // Lets the attribute combos' add and show buttons open this window.
    static void InstallComboHooks();

    // Does nothing: the window reloads only on its own refresh.
    void NotifyDataChanged(TChildWindowId window) override;

    bool IsMdiChild() const { return m_isMdiChild; }
    // The element id given at creation (0 for a new element).
    int Tag() const { return m_tag; }
    TCustomElement *Element() const { return m_element.get(); }
    // The header first, then one editor per attribute with an editor, in order.
    QList<TFormAncestorForAttribute *> Editors() const;
    TFormAttributeMain *HeaderEditor() const;
    // Set when the dialog variant closed with OK.
    bool ModalResultOk() const { return m_modalOk; }

    QToolBar *toolBar() const { return m_toolBar; }
    QTabWidget *pageControl() const { return m_pages; }
    QWidget *tabData() const { return m_tabData; }
    QWidget *tabFiles() const { return m_tabFiles; }
    QWidget *tabPictures() const { return m_tabPictures; }
    QScrollArea *scrollBox() const { return m_scrollBox; }
    GridTableView *gridFiles() const { return m_gridFiles; }
    GridTableView *gridPictures() const { return m_gridPictures; }
    QWidget *pnlBottom() const { return m_pnlBottom; }
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    QAction *actClose = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actDelete = nullptr;
    QAction *actAddFile = nullptr;
    QAction *actDeleteFile = nullptr;
    QAction *actSaveFile = nullptr;
    QAction *actOpenFile = nullptr;
    QAction *actAddPicture = nullptr;
    QAction *actDeletePicture = nullptr;
    QAction *actSavePicture = nullptr;
    QAction *actOpenPicture = nullptr;
    QAction *actSave = nullptr;
    QAction *actOk = nullptr;
    QAction *actCancel = nullptr;

    // Asks for a file to attach: (title, filter) -> path, empty when cancelled. An open
    // dialog unless replaced (tests).
    std::function<QString(const QString &title, const QString &filter)> ChooseOpenPath;

    void Refresh();

protected:
    bool CanCloseWindow() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildEditors();
    void applyAttachmentColumns();
    void freeEditors(bool withHeader);
    void applyRights();
    void pageChanged();
    void focusCurrentPage();
    void elementTypeChanged();
    bool save();
    void finishModal(bool ok);

    void actCloseExecute();
    void actRefreshExecute();
    void actDeleteExecute();
    void actAddFileExecute();
    void actDeleteFileExecute();
    void actSaveFileExecute();
    void actOpenFileExecute();
    void actAddPictureExecute();
    void actDeletePictureExecute();
    void actSavePictureExecute();
    void actOpenPictureExecute();
    void actSaveExecute();
    void actOkExecute();
    void actCancelExecute();

    std::unique_ptr<TCustomElement> m_element;
    bool m_isMdiChild;
    int m_tag;
    bool m_mayEdit = true;
    bool m_modalOk = false;
    bool m_shownOnce = false;
    QToolBar *m_toolBar = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_tabData = nullptr;
    QWidget *m_tabFiles = nullptr;
    QWidget *m_tabPictures = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    QWidget *m_scrollViewport = nullptr;
    QWidget *m_editorsBox = nullptr;
    QVBoxLayout *m_editorsLayout = nullptr;
    GridTableView *m_gridFiles = nullptr;
    GridTableView *m_gridPictures = nullptr;
    QWidget *m_pnlBottom = nullptr;
    QPointer<TFormAttributeMain> m_header;
    TAttributeEditorChain m_chain;
    QList<QPair<int, QString>> m_fileTypes;
    QList<QPair<int, QString>> m_pictureTypes;
    std::function<void(bool ok)> m_modalFinished;
};
