/*
 * Copies and loads files and pictures. A picture keeps its bytes twice: once in m_data and once in
 * an owned QBuffer that is kept open for reading and writing.
 */
#include "masterdata/cItemFile.h"

TFile::TFile(QObject *parent) : TItemDBBase(parent)
{
}

void TFile::CopyFrom(const TFile &source)
{
    TItemDBBase::CopyFrom(source);
    m_idAttributeType = source.m_idAttributeType;
    m_description = source.m_description;
    m_caption = source.m_caption;
    m_fileSize = source.m_fileSize;
    m_filePath = source.m_filePath;
}

TFilePicture::TFilePicture(QObject *parent) : TFile(parent), m_stream(std::make_unique<QBuffer>())
{
    m_stream->open(QIODevice::ReadWrite);
}

TFilePicture::~TFilePicture() = default;

void TFilePicture::LoadFromStream(QIODevice &stream)
{
    // An empty source is not seeked or read; both copies are simply cleared.
    if (stream.size() == 0) {
        LoadFromBytes(QByteArray());
        return;
    }
    // Rewinds first, so the whole source is read wherever its position was.
    stream.seek(0);
    LoadFromBytes(stream.readAll());
}

void TFilePicture::LoadFromBytes(const QByteArray &bytes)
{
    m_data = bytes;
    // The buffer is closed before its data is replaced and reopened afterwards, which leaves the
    // stream open at position 0.
    m_stream->close();
    m_stream->setData(bytes);
    m_stream->open(QIODevice::ReadWrite);
}

void TFilePicture::CopyFrom(const TFilePicture &source)
{
    TFile::CopyFrom(source);
    m_miniFileSize = source.m_miniFileSize;
    m_photoType = source.m_photoType;
    // Bytes go through LoadFromBytes so that the copy's stream matches its Data.
    LoadFromBytes(source.m_data);
}

TFilePictureWeighting::TFilePictureWeighting(QObject *parent) : TFilePicture(parent)
{
}

void TFilePictureWeighting::CopyFrom(const TFilePictureWeighting &source)
{
    TFilePicture::CopyFrom(source);
    m_idWeighting = source.m_idWeighting;
    m_weightNbr = source.m_weightNbr;
}
