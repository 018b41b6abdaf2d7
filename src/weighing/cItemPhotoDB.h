#pragma once

#include "core/uItemDbBase.h"

// One photo of a weighing: the JPEG file a camera wrote, and where it came from.
class TPhotoDB : public TItemDBBase
{
    Q_OBJECT
public:
    // Where a photo was taken.
    enum Type { FromScaleWindow = 0, Taring = 1, Weighing = 2 };

    explicit TPhotoDB(QObject *parent = nullptr) : TItemDBBase(parent) {}

    int IdWeighting() const { return m_idWeighting; }
    int CameraNbr() const { return m_cameraNbr; }
    const QString &FilePath() const { return m_filePath; }
    int PhotoType() const { return m_photoType; }
    void SetIdWeighting(int value) { assign(m_idWeighting, value); }
    void SetCameraNbr(int value) { assign(m_cameraNbr, value); }
    void SetFilePath(const QString &value) { assign(m_filePath, value); }
    void SetPhotoType(int value) { assign(m_photoType, value); }

private:
    int m_idWeighting = 0;
    int m_cameraNbr = 0;
    QString m_filePath;
    int m_photoType = 0;
};
