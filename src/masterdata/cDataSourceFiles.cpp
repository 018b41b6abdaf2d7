/*
 * Data sources for the element file grid, for picture cards and for weighing photo cards. The file
 * and picture sources take ownership of added items through InsertRow, clear the whole list inside
 * a ResetScope, and delete by setting IsDeleted on the item instead of removing it. The weighing
 * photo source turns off appending and deleting and ignores edits.
 */
#include "masterdata/cDataSourceFiles.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceFiles::TDataSourceFiles(TObjectList<TFile> *list, QObject *parent)
    : TListDataSource<TFile>(list,
                             {{"Id", K::Id},
                              {"Name", K::Name},
                              {"IdAttributeType", K::Integer},
                              {"Description", K::Text},
                              {"FileSize", K::Integer},
                              {"IsModified", K::Modified},
                              {"IsDeleted", K::Flag}},
                             parent)
{
}

// Returns -1 without a list, and the file is then destroyed on return. Otherwise the file is moved
// into the list inside InsertRow, and the new row index is returned.
int TDataSourceFiles::AddFile(std::unique_ptr<TFile> file)
{
    if (!List())
        return -1;
    return InsertRow([&] { return List()->Add(std::move(file)); });
}

void TDataSourceFiles::Clear()
{
    if (List()) {
        // The list is emptied while the ResetScope is alive. The scope ends before the source is
        // marked modified.
        ResetScope reset(this);
        List()->Clear();
    }
    // The source is marked modified even when there is no list to clear.
    SetIsModified(true);
}

void TDataSourceFiles::DeleteRecord(int row)
{
    // When GetItem finds no item for the row, nothing changes.
    TItemDBBase *item = GetItem(row);
    if (!item)
        return;
    // The row stays in the list with IsDeleted set, RowChanged redraws it, and the source becomes
    // modified.
    item->SetIsDeleted(true);
    RowChanged(row);
    SetIsModified(true);
}

TDataSourcePictures::TDataSourcePictures(TObjectList<TFilePicture> *list, QObject *parent)
    : TListDataSource<TFilePicture>(list,
                                    {{"Id", K::Id},
                                     {"Data", K::ReadOnly},
                                     {"Name", K::Name},
                                     {"IdAttributeType", K::Integer},
                                     {"Description", K::Text},
                                     {"FileSize", K::Integer},
                                     {"IsModified", K::Modified},
                                     {"IsDeleted", K::Flag}},
                                    parent)
{
}

int TDataSourcePictures::AddPicture(std::unique_ptr<TFilePicture> picture)
{
    if (!List())
        return -1;
    // Same contract as AddFile: -1 without a list, otherwise the new row's index.
    return InsertRow([&] { return List()->Add(std::move(picture)); });
}

void TDataSourcePictures::Clear()
{
    if (List()) {
        ResetScope reset(this);
        List()->Clear();
    }
    SetIsModified(true);
}

void TDataSourcePictures::DeleteRecord(int row)
{
    TItemDBBase *item = GetItem(row);
    if (!item)
        return;
    item->SetIsDeleted(true);
    RowChanged(row);
    SetIsModified(true);
}

TDataSourcePicturesWeighting::TDataSourcePicturesWeighting(TObjectList<TFilePictureWeighting> *list, QObject *parent)
    : TListDataSource<TFilePictureWeighting>(list,
                                             {{"Id", K::ReadOnly},
                                              {"IdWeighting", K::ReadOnly},
                                              {"WeightNbr", K::ReadOnly},
                                              {"Data", K::ReadOnly},
                                              {"Description", K::ReadOnly},
                                              {"Name", K::ReadOnly},
                                              {"IdAttributeType", K::ReadOnly},
                                              {"FileSize", K::ReadOnly},
                                              {"IsModified", K::ReadOnly},
                                              {"IsDeleted", K::ReadOnly}},
                                             parent)
{
    // With appending and deleting off and SetValue empty, this grid's list changes only through
    // code.
    SetCanAppend(false);
    SetCanDelete(false);
}
