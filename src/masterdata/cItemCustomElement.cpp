/*
 * Builds an editable element whose file and picture lists are each wrapped by a data source that
 * points at that list. HasChanges reports whether the element itself or any of its values, files
 * or pictures is modified. FindValue searches the values in order.
 */
#include "masterdata/cItemCustomElement.h"

TCustomElement::TCustomElement(QObject *parent)
    : TItemDBBase(parent), m_filesSource(std::make_unique<TDataSourceFiles>(&m_files)),
      m_picturesSource(std::make_unique<TDataSourcePictures>(&m_pictures))
{
}

TCustomElement::~TCustomElement()
{
    // Both sources point at m_files and m_pictures, so they are released here, before the lists
    // themselves are destroyed.
    m_filesSource.reset();
    m_picturesSource.reset();
}

TDataSourceFiles *TCustomElement::GetFilesDataSource()
{
    // Every call clears the source's flag before handing it out.
    m_filesSource->SetIsModified(false);
    return m_filesSource.get();
}

TDataSourcePictures *TCustomElement::GetPicturesDataSource()
{
    m_picturesSource->SetIsModified(false);
    return m_picturesSource.get();
}

bool TCustomElement::HasChanges() const
{
    if (IsModified())
        return true;
    for (const auto *value : m_values)
        if (value->IsModified())
            return true;
    for (const auto *file : m_files)
        if (file->IsModified())
            return true;
    for (const auto *picture : m_pictures)
        if (picture->IsModified())
            return true;
    return false;
}

TElemAttribTypeValue *TCustomElement::FindValue(int idAttributeType) const
{
    // Returns the first match. If two values share an attribute type, the later one is never
    // found.
    for (TElemAttribTypeValue *value : m_values)
        if (value->IdAttributeType() == idAttributeType)
            return value;
    return nullptr;
}
