#pragma once

#include "core/cDataSourceBase.h"
#include "masterdata/cItemFile.h"

// The element window's file grid. Unlike other sources it deletes rows of any id.
class TDataSourceFiles : public TListDataSource<TFile>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIdAttributeType, colDescription, colFileSize, colIsModified, colIsDeleted };

    explicit TDataSourceFiles(TObjectList<TFile> *list, QObject *parent = nullptr);

    // Takes the file over; its row.
    int AddFile(std::unique_ptr<TFile> file);
    void Clear();
    void DeleteRecord(int row) override;
    TFile *GetFile(int index) const { return Item(index); }
};

// Element picture cards and a stored weighing's photos.
class TDataSourcePictures : public TListDataSource<TFilePicture>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colData, colName, colIdAttributeType, colDescription, colFileSize, colIsModified, colIsDeleted };

    explicit TDataSourcePictures(TObjectList<TFilePicture> *list, QObject *parent = nullptr);

    int AddPicture(std::unique_ptr<TFilePicture> picture);
    void Clear();
    void DeleteRecord(int row) override;
    TFilePicture *GetPicture(int index) const { return Item(index); }
};

// The weighing list's photo cards (read only).
class TDataSourcePicturesWeighting : public TListDataSource<TFilePictureWeighting>
{
    Q_OBJECT
public:
    explicit TDataSourcePicturesWeighting(TObjectList<TFilePictureWeighting> *list, QObject *parent = nullptr);
    void SetValue(int, int, const QVariant &) override {}
};
