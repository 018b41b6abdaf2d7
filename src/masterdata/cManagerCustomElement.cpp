/*
 * Handles the editing of one element. Loads, attribute lookups and downloads go straight to the
 * service, and its own checks run first. SaveElement runs Validate, then the access check, then
 * the service save. DeleteElement marks the element and every value, file and picture row as
 * deleted, saves, and puts the earlier flags back if the save fails. Attachments are size-checked
 * and then handed to the element's data sources. An attachment with a positive id is opened or
 * downloaded from the database, and one without is opened from its local path. The picker that
 * asks for a download path can be replaced through ChooseSavePath.
 */
#include "masterdata/cManagerCustomElement.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uImageResize.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "platform/exceptionsink.h"
#include "platform/savefiledialog.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>

namespace {
// This is the default ChooseSavePath. The default suffix comes from the proposed name
// ("report.pdf" gives "pdf"), and the dialog's answer is returned unchanged.
QString chooseWithDialog(const QString &title, const QString &proposedName)
{
    SaveFileDialog::Request request;
    request.parent = QApplication::activeWindow();
    request.title = title;
    request.fileName = proposedName;
    request.defaultSuffix = QFileInfo(proposedName).suffix();
    return SaveFileDialog::ask(request);
}

// Snapshot of one row's flags. The QPointer becomes null if the row is destroyed, so the restore
// loop can skip it.
struct Marks
{
    QPointer<TItemDBBase> item;
    bool deleted;
    bool modified;
};

// Works for any list that iterates as pointers convertible to TItemDBBase.
template<typename List>
void remember(QList<Marks> &marks, List &list)
{
    for (auto *row : list)
        marks.append({row, row->IsDeleted(), row->IsModified()});
}
} // namespace

TManagerCustomElement::TManagerCustomElement() : ChooseSavePath(chooseWithDialog)
{
}

TManagerCustomElement::~TManagerCustomElement() = default;

void TManagerCustomElement::LoadElement(TCustomElement &element, TResultRec &result)
{
    m_service.LoadElement(element, result);
}

void TManagerCustomElement::GetElementAttributeValue(int idElement, int idAttributeType, TResultRec &result)
{
    m_service.GetElementAttributeValue(idElement, idAttributeType, result);
}

// A failed lookup, a null value and a value that doesn't convert to a number all give 0.0. For
// example, "12.5" gives 12.5 and "abc" gives 0.
double TManagerCustomElement::GetElementTare(int idElement)
{
    TResultRec result;
    m_service.GetElementAttributeValue(idElement, TareAttributeTypeId, result);
    if (!result.Success || result.Value.isNull())
        return 0.0;
    bool ok = false;
    const double tare = result.Value.toDouble(&ok);
    return ok ? tare : 0.0;
}

void TManagerCustomElement::GetElemAttribTypeValues(int idElementType, TObjectList<TElemAttribTypeValue> &list)
{
    TManagerElemAttribTypes::GetInstance()->GetElemAttribTypeValues(list, idElementType);
}

// The checks don't stop at the first failure, so a later one overwrites Code and Msg. Code is 1
// for a blank name and 2 for a missing element type. For an attachment it is that row's index.
// Example: a blank name plus picture 0 without a type leaves Code 0 with the picture message.
void TManagerCustomElement::Validate(const TCustomElement &element, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    auto fail = [&result](int code, const QString &message) {
        result.Success = false;
        result.Code = code;
        result.Msg = message;
    };
    if (element.Name().trimmed().isEmpty())
        fail(1, strtxtManagerCustomElement009);
    if (element.IdElementType() < 1)
        fail(2, strtxtManagerCustomElement010);
    for (int i = 0; i < element.Files().Count(); ++i) {
        const TFile *file = element.Files().At(i);
        // Deleted rows are skipped. Only the first offending file is reported.
        if (!file->IsDeleted() && file->IdAttributeType() < 1) {
            fail(i, strtxtManagerCustomElement011);
            break;
        }
    }
    for (int i = 0; i < element.Pictures().Count(); ++i) {
        const TFilePicture *picture = element.Pictures().At(i);
        if (!picture->IsDeleted() && picture->IdAttributeType() < 1) {
            fail(i, strtxtManagerCustomElement012);
            break;
        }
    }
}

// On refusal, Code holds the element id and Msg holds the caller's text, so save and delete can
// report different refusals.
bool TManagerCustomElement::mayChange(const TCustomElement &element, TResultRec &result, const QString &refusal)
{
    // A new element has no author yet: level 9 may create it.
    const QVariant owner = element.Id() > 0 ? QVariant(element.IdAuthor()) : QVariant();
    if (TManagerAccessGroups::GetInstance()->HasAccess(owner, Right::Elements))
        return true;
    result.Success = false;
    result.Code = element.Id();
    result.Msg = refusal;
    return false;
}

void TManagerCustomElement::SaveElement(TCustomElement &element, TResultRec &result)
{
    // Validate initialises result, so each save starts from a fresh result. The access check only
    // runs on valid input.
    Validate(element, result);
    if (!result.Success)
        return;
    if (!mayChange(element, result, strtxtManagerAccessGroup006))
        return;
    m_service.SaveElement(element, nullptr, result);
    if (result.Success)
        m_lastSavedElementId = element.Id();
}

void TManagerCustomElement::DeleteElement(TCustomElement &element, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // Rows without a user-defined id cannot be deleted. Only the message is set.
    if (!THelpFunctions::IsUserDefinedId(element.Id())) {
        result.Msg = strtxtManagerCustomElement004;
        return;
    }
    if (!mayChange(element, result, strtxtManagerAccessGroup004))
        return;
    // Flags are recorded before anything is marked, so that a failed save can be undone.
    QList<Marks> marks;
    marks.append({&element, element.IsDeleted(), element.IsModified()});
    remember(marks, element.Values());
    remember(marks, element.Files());
    remember(marks, element.Pictures());
    element.SetIsDeleted(true);
    for (auto *value : element.Values())
        value->SetIsDeleted(true);
    for (auto *file : element.Files())
        file->SetIsDeleted(true);
    for (auto *picture : element.Pictures())
        picture->SetIsDeleted(true);
    // The deletion is stored by saving the element with all of its rows flagged as deleted.
    m_service.SaveElement(element, nullptr, result);
    if (result.Success)
        return;
    // Nothing was stored: the element stays as the window showed it.
    for (const Marks &m : marks) {
        if (!m.item)
            continue;
        m.item->SetIsDeleted(m.deleted);
        m.item->SetIsModified(m.modified);
    }
}

void TManagerCustomElement::AddFile(TCustomElement &element, const QString &path, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        result.Success = false;
        result.Msg = strtxtManagerCustomElement002;
        return;
    }
    const qint64 size = info.size();
    // The limit is 10 × 1048576 = 10485760 bytes, and a file of exactly that size is accepted.
    // Because of the limit, the int cast below cannot overflow.
    if (size > MaxFileSize) {
        result.Success = false;
        result.Msg = strtxtManagerCustomElement001;
        return;
    }
    auto file = std::make_unique<TFile>();
    file->SetFilePath(path);
    file->SetName(info.fileName());
    file->SetFileSize(int(size));
    // Code carries whatever the data source's AddFile returns.
    result.Code = element.FilesDataSource()->AddFile(std::move(file));
}

void TManagerCustomElement::AddPicture(TCustomElement &element, const QString &path, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        result.Success = false;
        result.Msg = strtxtManagerCustomElement002;
        return;
    }
    const qint64 size = info.size();
    // The limit is 5 × 1048576 = 5242880 bytes. A larger picture is refused before any thumbnail
    // is made.
    if (size > MaxPictureSize) {
        result.Success = false;
        result.Msg = strtxtManagerCustomElement003;
        return;
    }
    auto picture = std::make_unique<TFilePicture>();
    picture->SetFilePath(path);
    picture->SetName(info.fileName());
    picture->SetFileSize(int(size));
    try {
        QBuffer thumbnail;
        thumbnail.open(QIODevice::ReadWrite);
        // The thumbnail is written into an in-memory buffer. The value MakeThumbnail returns
        // becomes the mini size, and the same buffer is then loaded into the picture.
        picture->SetMiniFileSize(int(THelperImage::MakeThumbnail(path, &thumbnail)));
        picture->LoadFromStream(thumbnail);
    } catch (const TException &e) {
        result.Success = false;
        result.Msg = e.Message();
        ExceptionSink::report(e, QStringLiteral("TManagerCustomElement"));
        return;
    }
    result.Code = element.PicturesDataSource()->AddPicture(std::move(picture));
}

void TManagerCustomElement::DeleteFile(TCustomElement &element, int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (index < 0)
        return;
    element.FilesDataSource()->DeleteRecord(index);
    // Success reflects whether the list still holds a row at that index after DeleteRecord.
    result.Success = element.Files().At(index) != nullptr;
}

void TManagerCustomElement::DeletePicture(TCustomElement &element, int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (index < 0)
        return;
    element.PicturesDataSource()->DeleteRecord(index);
    result.Success = element.Pictures().At(index) != nullptr;
}

void TManagerCustomElement::ClearFiles(TCustomElement &element)
{
    element.FilesDataSource()->Clear();
}

void TManagerCustomElement::ClearPictures(TCustomElement &element)
{
    element.PicturesDataSource()->Clear();
}

void TManagerCustomElement::OpenFile(const TFile *file, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!file)
        return;
    // An id of 0 or below means the file is not stored yet, so it opens from the local path.
    if (file->Id() <= 0) {
        result.Success = TServiceCustomElement::OpenLocalFile(file->FilePath());
        return;
    }
    m_service.OpenFileFromDb(file->Id(), false, result);
}

void TManagerCustomElement::OpenPicture(const TFilePicture *picture, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!picture)
        return;
    if (picture->Id() <= 0) {
        result.Success = TServiceCustomElement::OpenLocalFile(picture->FilePath());
        return;
    }
    m_service.OpenFileFromDb(picture->Id(), true, result);
}

void TManagerCustomElement::saveAs(const TFile *file, bool isPicture, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!file)
        return;
    // An attachment that has not been stored cannot be downloaded. Only a message is set.
    if (file->Id() <= 0) {
        result.Msg = isPicture ? strtxtManagerCustomElement008 : strtxtManagerCustomElement006;
        return;
    }
    const QString title = isPicture ? strtxtManagerCustomElement007 : strtxtManagerCustomElement005;
    // The proposed name is passed through SafeFileName first. With no picker set, the path is
    // empty and the call ends quietly, the same as a cancel.
    QString path = ChooseSavePath ? ChooseSavePath(title, TServiceCustomElement::SafeFileName(file->Name())) : QString();
    if (path.isEmpty())
        return;
    // Only the target folder's existence is checked. The file itself may be new.
    if (!QFileInfo(path).absoluteDir().exists()) {
        result.Msg = strtxtManagerCustomElement002;
        return;
    }
    m_service.DownloadFile(file->Id(), path, result, isPicture, false);
}

void TManagerCustomElement::SaveFileAs(const TFile *file, TResultRec &result)
{
    saveAs(file, false, result);
}

void TManagerCustomElement::SavePictureAs(const TFilePicture *picture, TResultRec &result)
{
    // TFilePicture is passed here as the TFile the shared helper takes.
    saveAs(picture, true, result);
}
