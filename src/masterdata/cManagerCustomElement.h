#pragma once

#include "core/uSingleton.h"
#include "masterdata/cItemCustomElement.h"
#include "masterdata/cServiceCustomElement.h"

#include <QObject>

#include <functional>

// Editing one element: validation, the rules of right 45 (level 9: own rows only),
// saving, attachments with their size limits, opening and saving stored attachments,
// and the single value lookup that gives the scale window an element's tare.
class TManagerCustomElement : public QObject, public TSingleton<TManagerCustomElement>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerCustomElement)
    static constexpr int ReleaseRank = 130;
public:
    ~TManagerCustomElement() override;

    static constexpr qint64 MaxFileSize = 10 * 1048576;
    static constexpr qint64 MaxPictureSize = 5 * 1048576;

    void LoadElement(TCustomElement &element, TResultRec &result);
    void GetElementAttributeValue(int idElement, int idAttributeType, TResultRec &result);
    // The tare an element supplies through its tare attribute; 0 without one.
    double GetElementTare(int idElement);
    void GetElemAttribTypeValues(int idElementType, TObjectList<TElemAttribTypeValue> &list);

    // Code and Msg of the last failing check.
    void Validate(const TCustomElement &element, TResultRec &result);
    void SaveElement(TCustomElement &element, TResultRec &result);
    void DeleteElement(TCustomElement &element, TResultRec &result);
    int LastSavedElementId() const { return m_lastSavedElementId; }

    void AddFile(TCustomElement &element, const QString &path, TResultRec &result);
    void AddPicture(TCustomElement &element, const QString &path, TResultRec &result);
    void DeleteFile(TCustomElement &element, int index, TResultRec &result);
    void DeletePicture(TCustomElement &element, int index, TResultRec &result);
    void ClearFiles(TCustomElement &element);
    void ClearPictures(TCustomElement &element);
    void OpenFile(const TFile *file, TResultRec &result);
    void OpenPicture(const TFilePicture *picture, TResultRec &result);
    void SaveFileAs(const TFile *file, TResultRec &result);
    void SavePictureAs(const TFilePicture *picture, TResultRec &result);

    // Asks where to save a stored attachment: (title, proposed file name) -> chosen path,
    // empty when cancelled. A save dialog unless replaced (tests).
    std::function<QString(const QString &title, const QString &proposedName)> ChooseSavePath;

    TServiceCustomElement &Service() { return m_service; }

private:
    TManagerCustomElement();
    bool mayChange(const TCustomElement &element, TResultRec &result, const QString &refusal);
    void saveAs(const TFile *file, bool isPicture, TResultRec &result);

    TServiceCustomElement m_service;
    int m_lastSavedElementId = 0;
};
