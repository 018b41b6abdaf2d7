/*
 * Reads the photos of a period's weighings for the weighing list and keeps them behind a data
 * source. LoadPhotos calls a stored procedure with the filter's period, scale and type, builds a
 * caption and description for each photo, and takes its image from the file named in the row or
 * from the row's own bytes. The manager stores the period in its filter and reloads or clears the
 * list inside a reset scope of its source.
 */
#include "weighing/cManagerPhotoWeightingList.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"

#include <QFile>
#include <QSqlRecord>

void TServicePhotoWeightingList::LoadPhotos(const TInputForRefreshList &filter,
                                            TObjectList<TFilePictureWeighting> &photos)
{
    // Cleared first, so with no connection the list ends empty.
    photos.Clear();
    if (!TServiceDb::IsConnected())
        return;
    const QVariant noDate(QMetaType::fromType<QDateTime>());
    TDbParams p;
    // ID_WEIGHTING_IN is always 0 here; scale and type are passed even when 0, unlike the chart
    // query, which drops them.
    p.add(QStringLiteral("ID_WEIGHTING_IN"), 0)
        .add(QStringLiteral("DATE_START"), filter.PeriodStart.isValid() ? QVariant(filter.PeriodStart) : noDate)
        .add(QStringLiteral("DATE_STOP"), filter.PeriodEnd.isValid() ? QVariant(filter.PeriodEnd) : noDate)
        .add(QStringLiteral("ID_SCALE_IN"), filter.IdScale)
        .add(QStringLiteral("ID_WEIGHTING_TYPE_IN"), filter.IdWeightingType);
    TServiceDb::Read(QStringLiteral("WEIGHTING_PHOTO_SEARCH"), p, [&](const QSqlRecord &row) {
        auto photo = std::make_unique<TFilePictureWeighting>();
        photo->LoadFromQuery(row, false);
        photo->SetIdWeighting(DbValue::toInt(row, "ID_WEIGHTING"));
        photo->SetWeightNbr(DbValue::toString(row, "WEIGHT_NBR"));
        photo->SetPhotoType(DbValue::toInt(row, "PHOTO_TYPE"));
        // Every %d in the caption text becomes the photo's camera number.
        const QString caption = QString(strtxtServicePhotoWeightingList002)
                                    .replace(QLatin1String("%d"), QString::number(DbValue::toInt(row, "CAMERA_NBR")));
        photo->SetCaption(caption);
        // Photo types 1 and 2 put their own line above the caption; any other type uses the
        // caption alone.
        if (photo->PhotoType() == 1)
            photo->SetDescription(strtxtServicePhotoWeightingList003 + QLatin1Char('\n') + caption);
        else if (photo->PhotoType() == 2)
            photo->SetDescription(strtxtServicePhotoWeightingList004 + QLatin1Char('\n') + caption);
        else
            photo->SetDescription(caption);
        const QString path = DbValue::toString(row, "FILE_PATH");
        photo->SetFilePath(path);
        // With no file path the image comes from the FILE_PHOTO column when it exists and is not
        // null; with a path it is read from that file, and a file that cannot be opened leaves the
        // image unloaded.
        if (path.isEmpty()) {
            const int i = row.indexOf(QLatin1String("FILE_PHOTO"));
            if (i >= 0 && !row.isNull(i))
                photo->LoadFromBytes(row.value(i).toByteArray());
        } else {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                photo->LoadFromBytes(file.readAll());
        }
        // Marked unmodified after loading, so a freshly read photo does not count as edited.
        photo->SetIsModified(false);
        photos.Add(std::move(photo));
    });
}

TManagerPhotoWeightingList::TManagerPhotoWeightingList()
    : m_filter(new TInputForRefreshList(this)), m_source(std::make_unique<TDataSourcePicturesWeighting>(&m_photos))
{
}

TManagerPhotoWeightingList::~TManagerPhotoWeightingList() = default;

void TManagerPhotoWeightingList::Load(const QDateTime &start, const QDateTime &end)
{
    m_filter->PeriodStart = start;
    m_filter->PeriodEnd = end;
    // The reset scope is held while the list is cleared and refilled, so the source's views see
    // the change as one reset.
    TDataSourceBase::ResetScope reset(m_source.get());
    m_service.LoadPhotos(*m_filter, m_photos);
}

void TManagerPhotoWeightingList::Clear()
{
    TDataSourceBase::ResetScope reset(m_source.get());
    m_photos.Clear();
}
