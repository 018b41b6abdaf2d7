#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cDataSourceFiles.h"
#include "weighing/cItemWeighting.h"

#include <QObject>

#include <memory>

// Reads the photos of the weighing list's picture cards.
class TServicePhotoWeightingList
{
public:
    // The photos of the weighings of the filter's period, scale and type (0: all): the
    // bytes stored in the database, or the file a path names (none when it is gone).
    void LoadPhotos(const TInputForRefreshList &filter, TObjectList<TFilePictureWeighting> &photos);
};

// The weighing list's photo cards.
class TManagerPhotoWeightingList : public QObject, public TSingleton<TManagerPhotoWeightingList>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerPhotoWeightingList)
    static constexpr int ReleaseRank = 190;
public:
    ~TManagerPhotoWeightingList() override;

    void Load(const QDateTime &start, const QDateTime &end);
    void Clear();

    TInputForRefreshList *Filter() const { return m_filter; }
    const TObjectList<TFilePictureWeighting> &Photos() const { return m_photos; }
    TDataSourcePicturesWeighting *DataSource() const { return m_source.get(); }

private:
    TManagerPhotoWeightingList();
    TServicePhotoWeightingList m_service;
    TInputForRefreshList *m_filter;
    TObjectList<TFilePictureWeighting> m_photos;
    std::unique_ptr<TDataSourcePicturesWeighting> m_source;
};
