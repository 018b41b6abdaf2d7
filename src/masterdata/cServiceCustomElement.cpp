/*
 * Loads and saves one custom element, with its attribute values, attached files and pictures,
 * through database procedures, and copies stored file contents to local disk. LoadElement empties
 * the element's three child lists and refills them, reading files and pictures only when a loaded
 * value has that data type. SaveElement writes the element and then each modified child in one
 * write, giving every child the element's id and a deletion mark. Downloads go to a chosen path or
 * to a temporary folder kept per service object, and a file that looks like a program has its
 * folder opened instead of itself.
 */
#include "masterdata/cServiceCustomElement.h"

#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "masterdata/uAttrValueColumns.h"
#include "masterdata/uMasterSave.h"
#include "platform/exceptionsink.h"
#include "platform/wholewrite.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTime>

namespace {
// The transaction's own failures are logged by it: a save only answers them.
const TWriteLog kSaveLog{QStringLiteral("TServiceCustomElement"), false, false};

// Bytes are read from disk only for a file not yet stored (Id below 1) whose path names an
// existing regular file. Anything else gives a null byte array, so an already stored file is sent
// with a null value.
QVariant fileBytes(const TFile &file)
{
    if (file.Id() < 1 && !file.FilePath().isEmpty() && QFileInfo(file.FilePath()).isFile()) {
        QFile f(file.FilePath());
        if (!f.open(QIODevice::ReadOnly))
            throw TException(QStringLiteral("Cannot read %1: %2").arg(file.FilePath(), f.errorString()));
        return QVariant(f.readAll());
    }
    return QVariant(QMetaType::fromType<QByteArray>());
}

bool isProgram(const QString &path)
{
    // MIME types treated as programs. The match uses inherits, so their subtypes count as well.
    static const QStringList programs = {
        QStringLiteral("application/x-executable"),      QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-shellscript"),     QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-ms-dos-executable"), QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/vnd.microsoft.portable-executable"), QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-python"),                 QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-ms-shortcut"),     QStringLiteral("application/x-msi"),
    };
    const QMimeDatabase db;
    // Both the extension guess and the content guess are tested, so a renamed binary is caught by
    // its content and a script with a matching extension by its name.
    for (const QMimeType &type : {db.mimeTypeForFile(path, QMimeDatabase::MatchExtension),
                                  db.mimeTypeForFile(path, QMimeDatabase::MatchContent)})
        for (const QString &name : programs)
            if (type.inherits(name))
                return true;
    // When no type matches, the file's executable permission decides.
    return QFileInfo(path).isExecutable();
}
} // namespace

TServiceCustomElement::TServiceCustomElement() = default;
TServiceCustomElement::~TServiceCustomElement() = default;

QString TServiceCustomElement::SafeFileName(const QString &storedName)
{
    // Keeps only the last path part after turning backslashes into slashes, drops control
    // characters and colons, and strips leading dots. For example C:\tmp\..report.pdf gives
    // report.pdf, and ../ leaves nothing, which becomes file.
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    QString clean;
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c != QLatin1Char(':'))
            clean += c;
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    return clean.isEmpty() ? QStringLiteral("file") : clean;
}

bool TServiceCustomElement::OpenLocalFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // A file that looks like a program is not opened itself; its containing folder is shown
    // instead.
    if (isProgram(path))
        return Desktop().OpenUrl(QUrl::fromLocalFile(info.absolutePath()));
    return Desktop().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

QString TServiceCustomElement::TempFolder()
{
    // The folder is made once per service object and reused, and is made again only when it is
    // missing or invalid. It is tried under the internet cache folder first and then in the
    // system's default place. An empty result means both attempts failed.
    if (!m_tempDir || !m_tempDir->isValid()) {
        const QString base = THelpFunctions::GetInternetCacheDir();
        QDir().mkpath(base);
        m_tempDir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("files-XXXXXX")));
        if (!m_tempDir->isValid())
            m_tempDir = std::make_unique<QTemporaryDir>();
    }
    return m_tempDir->isValid() ? m_tempDir->path() : QString();
}

void TServiceCustomElement::LoadElement(TCustomElement &element, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // An element that is not yet stored has nothing to load, and that counts as success.
    if (element.Id() <= 0) {
        result.Success = true;
        return;
    }
    // Without a connection the call returns with the result as initialised, before any child list
    // is cleared.
    if (!TServiceDb::IsConnected())
        return;
    // All three child lists are emptied before reading, files and pictures inside scopes on their
    // data sources. A failed read therefore leaves them empty rather than holding old rows.
    element.Values().Clear();
    {
        TDataSourceBase::ResetScope files(element.FilesDataSource());
        element.Files().Clear();
    }
    {
        TDataSourceBase::ResetScope pictures(element.PicturesDataSource());
        element.Pictures().Clear();
    }
    const TDbParams id{{"ID_ELEMENT", element.Id()}};
    bool found = false;
    bool ok = TServiceDb::ReadSql(QStringLiteral("select * from ELEMENT_SELECT_LIST(:ID_ELEMENT, 0, 0, 0)"), id,
                                  [&](const QSqlRecord &row) {
                                      // Only the first row returned is used.
                                      if (found)
                                          return;
                                      found = true;
                                      element.LoadFromQuery(row, true);
                                      element.SetIdElementType(DbValue::toInt(row, "ID_ELEMENT_TYPE"));
                                      element.SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                                      element.SetIsModified(false);
                                  });
    bool withFiles = false;
    bool withPictures = false;
    ok = ok && TServiceDb::Read(QStringLiteral("ELEM_ATTR_VALUE_SELECT_FOR_ELEM"), id, [&](const QSqlRecord &row) {
        TElemAttribTypeValue *value = element.Values().AddNew();
        value->LoadFromQuery(row, true);
        value->SetIdElementType(DbValue::toInt(row, "ID_ELEMENT_TYPE"));
        value->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
        value->SetIdDictDataType(DbValue::toInt(row, "ID_DICT_DATA_TYPE"));
        value->SetIdKind(DbValue::toInt(row, "ID_KIND"));
        // The data type decides which value column is read.
        const int type = value->IdDictDataType();
        value->LoadAttrValue(AttrValueColumns::ValueOf(row, type));
        if (type == AttrDataType::FormattedText) {
            const QString rtf = AttrValueColumns::Column(row, "value_rtf").toString();
            // Formatted text falls back to the plain value when the rtf column is empty.
            value->LoadAttrValueRTF(rtf.isEmpty() ? value->AttrValue() : QVariant(rtf));
        }
        // These flags let the file and picture tables be read only when some attribute of that
        // kind exists. An element with none skips both queries.
        withFiles = withFiles || type == AttrDataType::Files;
        withPictures = withPictures || type == AttrDataType::Pictures;
        value->SetIsModified(false);
    });
    if (ok && withFiles) {
        TDataSourceBase::ResetScope files(element.FilesDataSource());
        ok = TServiceDb::Read(QStringLiteral("ELEM_FILES_SELECT_FOR_ELEM"), id, [&](const QSqlRecord &row) {
            TFile *file = element.Files().AddNew();
            file->LoadFromQuery(row, true);
            file->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
            file->SetDescription(DbValue::toString(row, "DESCRIPTION"));
            file->SetFileSize(DbValue::toInt(row, "FILE_SIZE"));
            file->SetIsModified(false);
        });
    }
    if (ok && withPictures) {
        TDataSourceBase::ResetScope pictures(element.PicturesDataSource());
        ok = TServiceDb::Read(QStringLiteral("ELEM_PICTURES_SELECT_FOR_ELEM"), id, [&](const QSqlRecord &row) {
            TFilePicture *picture = element.Pictures().AddNew();
            picture->LoadFromQuery(row, true);
            picture->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
            picture->SetDescription(DbValue::toString(row, "DESCRIPTION"));
            picture->SetFileSize(DbValue::toInt(row, "FILE_SIZE"));
            picture->SetMiniFileSize(DbValue::toInt(row, "FILE_MINI_SIZE"));
            // Only the small picture's bytes are loaded here; the full contents come through
            // DownloadFile.
            picture->LoadFromBytes(row.value(QStringLiteral("FILE_MINI_VALUE")).toByteArray());
            picture->SetIsModified(false);
        });
    }
    // Each read runs only while ok is still true, so Success is false as soon as one step fails.
    result.Success = ok;
}

void TServiceCustomElement::SaveElement(TCustomElement &element, TDbTransaction *tx, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    QString info;
    int idElement = 0;
    // The lambda copies the failing step's result and returns false, so saved is false and result
    // keeps that message.
    const bool saved = TServiceDb::Write(result, tx, kSaveLog, [&](TDbTransaction &t) {
        TDbParams params;
        params.addText(QStringLiteral("NAME"), element.Name())
            .add(QStringLiteral("ID_ELEMENT_TYPE"), element.IdElementType())
            .add(QStringLiteral("IS_ACTIVE"), element.IsActive());
        TWriteRules rules;
        rules.Duplicate = strtxtServiceCustomElement001;
        rules.Deactivated = strtxtDeactivationMessage002;
        TResultRec r = TServiceDb::WriteItem(element, QStringLiteral("ELEMENT_INSERT_UPDATE"), params, &t, rules);
        if (!r.Success) {
            result = r;
            return false;
        }
        info = r.Info;
        // Code 4 on a deleted element is treated as kept. Its children then go through
        // KeepDeactivated, and deleteMark marks none of them.
        const bool kept = r.Code == 4 && element.IsDeleted();
        if (kept) {
            KeepDeactivated(element, element.Values(), t);
            KeepDeactivated(element, element.Files(), t);
            KeepDeactivated(element, element.Pictures(), t);
        }
        const bool elementDeleted = element.IsDeleted() && !kept;
        // A child is marked deleted when the element itself is deleted and not kept, or when the
        // child is deleted and the element was not kept.
        auto deleteMark = [&](const TItemDBBase &row) { return elementDeleted || (!kept && row.IsDeleted()); };
        // The id is read from the transaction after the element write, so every child uses the id
        // that write gave the element.
        idElement = t.IdOf(&element);

        TWriteRules childRules;
        // Children accept result codes 1 to 3. The Duplicate message is changed below for files
        // and pictures.
        childRules.Accepted = {1, 2, 3};
        childRules.Duplicate = strtxtServiceCustomElement002;
        for (TElemAttribTypeValue *value : element.Values()) {
            if (!value->IsModified())
                continue;
            // File and picture values have no value row of their own. They are only marked clean
            // here, and their contents are saved from the files and pictures lists.
            if (value->IdDictDataType() == AttrDataType::Files || value->IdDictDataType() == AttrDataType::Pictures) {
                value->SetIsModified(false);
                continue;
            }
            TDbParams p;
            p.add(QStringLiteral("ID_ELEMENT"), idElement)
                .add(QStringLiteral("ID_ATTRIBUTE_TYPE"), value->IdAttributeType())
                .add(QStringLiteral("IS_DELETED"), deleteMark(*value));
            AttrValueColumns::AddValueColumns(p, value->IdDictDataType(), value->AttrValue(), value->AttrValueRTF());
            r = TServiceDb::WriteItem(*value, QStringLiteral("ELEM_ATTR_VALUE_INSERT_UPDATE"), p, &t, childRules);
            if (!r.Success) {
                result = r;
                return false;
            }
        }
        for (TFile *file : element.Files()) {
            if (!file->IsModified())
                continue;
            TDbParams p;
            // When deleteMark holds, FILE_VALUE is sent as null, so nothing is read from disk.
            p.add(QStringLiteral("ID_ELEMENT"), idElement)
                .add(QStringLiteral("ID_ATTRIBUTE_TYPE"), file->IdAttributeType())
                .addText(QStringLiteral("DESCRIPTION"), file->Description())
                .add(QStringLiteral("IS_DELETED"), deleteMark(*file))
                .addText(QStringLiteral("NAME"), file->Name())
                .add(QStringLiteral("FILE_SIZE"), file->FileSize())
                .add(QStringLiteral("FILE_VALUE"), deleteMark(*file) ? QVariant(QMetaType::fromType<QByteArray>())
                                                                     : fileBytes(*file));
            childRules.Duplicate = strtxtServiceCustomElement003;
            r = TServiceDb::WriteItem(*file, QStringLiteral("ELEM_FILES_INSERT_UPDATE"), p, &t, childRules);
            if (!r.Success) {
                result = r;
                return false;
            }
        }
        for (TFilePicture *picture : element.Pictures()) {
            if (!picture->IsModified())
                continue;
            // Bytes are sent only for a new picture that is not being deleted; the small picture
            // goes only when its data is not empty. A stored picture sends both value columns as
            // null.
            const bool upload = picture->Id() < 1 && !deleteMark(*picture);
            TDbParams p;
            p.add(QStringLiteral("ID_ELEMENT"), idElement)
                .add(QStringLiteral("ID_ATTRIBUTE_TYPE"), picture->IdAttributeType())
                .addText(QStringLiteral("DESCRIPTION"), picture->Description())
                .add(QStringLiteral("IS_DELETED"), deleteMark(*picture))
                .addText(QStringLiteral("NAME"), picture->Name())
                .add(QStringLiteral("FILE_SIZE"), picture->FileSize())
                .add(QStringLiteral("FILE_MINI_SIZE"), picture->MiniFileSize())
                .add(QStringLiteral("FILE_VALUE"), upload ? fileBytes(*picture)
                                                          : QVariant(QMetaType::fromType<QByteArray>()))
                .add(QStringLiteral("FILE_MINI_VALUE"),
                     upload && !picture->Data().isEmpty() ? QVariant(picture->Data())
                                                          : QVariant(QMetaType::fromType<QByteArray>()));
            childRules.Duplicate = strtxtServiceCustomElement004;
            r = TServiceDb::WriteItem(*picture, QStringLiteral("ELEMENT_PICTURE_INSERT_UPDATE"), p, &t, childRules);
            if (!r.Success) {
                result = r;
                return false;
            }
        }
        return true;
    });
    // On failure result already holds the failing step. On success Code returns the element id and
    // Info carries the message from the element write.
    if (!saved)
        return;
    result.Success = true;
    result.Code = idElement;
    result.Info = info;
}

void TServiceCustomElement::GetElementAttributeValue(int idElement, int idAttributeType, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // An id of 0 or no connection returns with the result as initialised.
    if (idElement == 0 || !TServiceDb::IsConnected())
        return;
    QVariant value;
    const bool ok = TServiceDb::ReadSql(
        QStringLiteral("select first 1 id, id_attribute_type, id_dict_data_type, value_integer, value_float, "
                       "value_datetime, value_date, value_time, value_boolean, value_text_100, value_text_500, "
                       "value_rtf, value_id_dict_item, value_id_element from ELEM_ATTR_VALUE_SELECT_FOR_ELEM(:ID_ELEMENT) "
                       "where id_attribute_type = :id_attribute_type"),
        TDbParams{{"ID_ELEMENT", idElement}, {"id_attribute_type", idAttributeType}}, [&](const QSqlRecord &row) {
            const int type = DbValue::toInt(row, "id_dict_data_type");
            // For file and picture attributes the value is just true, meaning such a row exists,
            // because their contents are not in the value row.
            if (type == AttrDataType::Files || type == AttrDataType::Pictures)
                value = true;
            else
                value = AttrValueColumns::ValueOf(row, type);
        });
    // When no row matches, Value is an empty QVariant, yet Success can still be true.
    result.Value = value;
    result.Success = ok;
}

void TServiceCustomElement::DownloadFile(int idFile, QString &path, TResultRec &result, bool isPicture,
                                         bool useStoredName)
{
    THelpFunctions::InitResult(result);
    if (!TServiceDb::IsConnected())
        return;
    try {
        bool found = false;
        QString name;
        QByteArray bytes;
        const bool ok = TServiceDb::Read(QStringLiteral("ELEMENT_FILE_SELECT"),
                                         TDbParams{{"ID_FILE", idFile}, {"IS_PICTURE", isPicture}},
                                         [&](const QSqlRecord &row) {
                                             // Only the first row returned is used.
                                             if (found)
                                                 return;
                                             found = true;
                                             name = DbValue::toString(row, "NAME");
                                             bytes = row.value(QStringLiteral("FILE_VALUE")).toByteArray();
                                         });
        if (!ok)
            throw TException(QStringLiteral("The stored file %1 could not be read.").arg(idFile));
        if (found) {
            // With useStoredName only the folder of path is kept, and the stored name, cleaned by
            // SafeFileName, replaces the file name. The new path is passed back to the caller.
            if (useStoredName)
                path = QDir(QFileInfo(path).absolutePath()).filePath(SafeFileName(name));
            // Written beside the chosen file and put in its place only when whole: a full
            // disk leaves an older file as it was. A new file gets the mode the user's umask
            // gives, a replaced one keeps its own.
            const QString notWritten = saveWhole(path, bytes);
            if (!notWritten.isEmpty())
                throw TException(QStringLiteral("Cannot write %1: %2").arg(path, notWritten));
        }
        // Success needs a row that was found and a file on disk. An unknown id gives false with no
        // message.
        result.Success = found && QFileInfo::exists(path);
    } catch (const TException &e) {
        result.Msg = strtxtServiceCustomElement005;
        ExceptionSink::report(e, kSaveLog.Source);
    }
}

void TServiceCustomElement::OpenFileFromDb(int idFile, bool isPicture, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    const QString folder = TempFolder();
    if (folder.isEmpty()) {
        result.Msg = strtxtServiceCustomElement005;
        return;
    }
    // DownloadFile is asked to use the stored name, so only the folder of this path matters.
    QString path = QDir(folder).filePath(QStringLiteral("file"));
    DownloadFile(idFile, path, result, isPicture, true);
    if (!result.Success)
        return;
    // The copy only opened for a look stays the user's own; a file saved where the user
    // chose gets the mode the user's umask gives.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    result.Success = OpenLocalFile(path);
    // Value holds the downloaded path whether or not the file could be opened.
    result.Value = path;
}
