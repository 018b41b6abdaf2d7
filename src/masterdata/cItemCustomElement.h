#pragma once

#include "core/uObjectList.h"
#include "masterdata/cDataSourceFiles.h"
#include "masterdata/cItemElementType.h"
#include "masterdata/cItemFile.h"

#include <memory>

// One element being edited, with one value per attribute of its type and its files
// and pictures. Values, files and pictures take the element's id when they are saved.
class TCustomElement : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(int IdElementType READ IdElementType WRITE SetIdElementType)
public:
    explicit TCustomElement(QObject *parent = nullptr);
    ~TCustomElement() override;

    bool IsActive() const { return m_isActive; }
    int IdElementType() const { return m_idElementType; }
    void SetIsActive(bool value) { assign(m_isActive, value); }
    void SetIdElementType(int value) { assign(m_idElementType, value); }

    TObjectList<TElemAttribTypeValue> &Values() { return m_values; }
    const TObjectList<TElemAttribTypeValue> &Values() const { return m_values; }
    TObjectList<TFile> &Files() { return m_files; }
    const TObjectList<TFile> &Files() const { return m_files; }
    TObjectList<TFilePicture> &Pictures() { return m_pictures; }
    const TObjectList<TFilePicture> &Pictures() const { return m_pictures; }
    TDataSourceFiles *FilesDataSource() const { return m_filesSource.get(); }
    TDataSourcePictures *PicturesDataSource() const { return m_picturesSource.get(); }
    // Clear the source's modified flag and give it.
    TDataSourceFiles *GetFilesDataSource();
    TDataSourcePictures *GetPicturesDataSource();

    // The element, a value, a file or a picture is modified.
    bool HasChanges() const;
    // A value of the attribute type, or nullptr.
    TElemAttribTypeValue *FindValue(int idAttributeType) const;

private:
    bool m_isActive = true;
    int m_idElementType = 0;
    TObjectList<TElemAttribTypeValue> m_values;
    TObjectList<TFile> m_files;
    TObjectList<TFilePicture> m_pictures;
    std::unique_ptr<TDataSourceFiles> m_filesSource;
    std::unique_ptr<TDataSourcePictures> m_picturesSource;
};
