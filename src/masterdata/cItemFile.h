#pragma once

#include "core/uItemDbBase.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QIODevice;

// A file attached to an element (or a weighing photo). Name is the file name without folder.
class TFile : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int IdAttributeType READ IdAttributeType WRITE SetIdAttributeType)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int FileSize READ FileSize WRITE SetFileSize)
    Q_PROPERTY(QString FilePath READ FilePath WRITE SetFilePath)
public:
    explicit TFile(QObject *parent = nullptr);

    int IdAttributeType() const { return m_idAttributeType; }
    const QString &Description() const { return m_description; }
    const QString &Caption() const { return m_caption; }
    int FileSize() const { return m_fileSize; }
    // For a file not stored yet, the local file to upload.
    const QString &FilePath() const { return m_filePath; }
    void SetIdAttributeType(int value) { assign(m_idAttributeType, value); }
    void SetDescription(const QString &value) { assignText(m_description, value); }
    void SetCaption(const QString &value) { assignText(m_caption, value); }
    void SetFileSize(int value) { assign(m_fileSize, value); }
    void SetFilePath(const QString &value) { assign(m_filePath, value); }

    void CopyFrom(const TFile &source);

private:
    int m_idAttributeType = 0;
    QString m_description;
    QString m_caption;
    int m_fileSize = 0;
    QString m_filePath;
};

// A picture: Data holds what grids show (an element picture's thumbnail, a weighing
// photo's whole picture); Stream holds the same bytes for reports and tickets.
class TFilePicture : public TFile
{
    Q_OBJECT
    Q_PROPERTY(int MiniFileSize READ MiniFileSize WRITE SetMiniFileSize)
    Q_PROPERTY(int PhotoType READ PhotoType WRITE SetPhotoType)
    Q_PROPERTY(QByteArray Data READ Data)
public:
    explicit TFilePicture(QObject *parent = nullptr);
    ~TFilePicture() override;

    int MiniFileSize() const { return m_miniFileSize; }
    int PhotoType() const { return m_photoType; }
    void SetMiniFileSize(int value) { assign(m_miniFileSize, value); }
    void SetPhotoType(int value) { assign(m_photoType, value); }
    const QByteArray &Data() const { return m_data; }
    QBuffer &Stream() { return *m_stream; }

    // The whole stream, read from its start, becomes Data and Stream; an empty one empties both.
    void LoadFromStream(QIODevice &stream);
    void LoadFromBytes(const QByteArray &bytes);

    void CopyFrom(const TFilePicture &source);

private:
    int m_miniFileSize = 0;
    int m_photoType = 0;
    QByteArray m_data;
    std::unique_ptr<QBuffer> m_stream;
};

// A photo row of the weighing list.
class TFilePictureWeighting : public TFilePicture
{
    Q_OBJECT
    Q_PROPERTY(int IdWeighting READ IdWeighting WRITE SetIdWeighting)
    Q_PROPERTY(QString WeightNbr READ WeightNbr WRITE SetWeightNbr)
public:
    explicit TFilePictureWeighting(QObject *parent = nullptr);

    int IdWeighting() const { return m_idWeighting; }
    const QString &WeightNbr() const { return m_weightNbr; }
    void SetIdWeighting(int value) { assign(m_idWeighting, value); }
    void SetWeightNbr(const QString &value) { assign(m_weightNbr, value); }

    void CopyFrom(const TFilePictureWeighting &source);

private:
    int m_idWeighting = 0;
    QString m_weightNbr;
};
