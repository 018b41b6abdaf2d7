/*
 * Saves and loads the weighing held by a custom scale together with its attribute values and
 * photos, and turns dates into display text. A save runs one database write: the weighing row
 * through WEIGHTING_INSERT_UPDATE, then each modified attribute value, then the photos when the
 * scale's camera saves pictures. The in-memory items take their new ids and lose their modified
 * flags only in after-commit callbacks. SaveWeighing repeats the whole write when the database
 * reports a duplicate and the caller gave no transaction of its own. Loading reads the weighing
 * row, its attribute history when creation and edit dates differ as shown, and the current
 * attribute values; photos are read separately.
 */
#include "weighing/cServiceCustomScale.h"

#include "core/cServiceSetting.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uImageResize.h"
#include "core/uServiceDb.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "masterdata/uAttrValueColumns.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "scales/cManagerScales.h"
#include "weighing/cItemCustomScale.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QLocale>
#include <QSqlRecord>
#include <QTime>

namespace {
const QString kClassName = QStringLiteral("TServiceCustomScale");
const TWriteLog kLog{kClassName};

int statusOf(const QSqlRecord &out)
{
    // A missing STATUS column reads as 0.
    return DbValue::toInt(out, "STATUS", 0);
}
} // namespace

// The date is in the language's date format, followed by a space and a 24-hour time with seconds;
// an invalid value gives an empty text. LoadWeighing compares dates through this text, so two
// dates within the same second count as equal.
QString TServiceCustomScale::DefaultDateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return Lang::dateText(value.date()) + QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
}

void TServiceCustomScale::SaveWeighing(int actionType, int userId, TResultRec &result, TDbTransaction *tx,
                                       TCustomScale &customScale, const QString &seriesText, int seriesFormatNum)
{
    // Attempts count from 1, and the loop ends as soon as SaveWeighingOnce answers false. With
    // SaveAttempts 3, attempts 1 and 2 may repeat, but attempt 3 gets mayRepeat false, so a
    // duplicate then ends the loop.
    for (int attempt = 1;; ++attempt) {
        // With a caller's transaction, mayRepeat is always false.
        const bool mayRepeat = !tx && attempt < SaveAttempts;
        if (!SaveWeighingOnce(actionType, userId, result, tx, customScale, seriesText, seriesFormatNum, mayRepeat))
            return;
    }
}

bool TServiceCustomScale::SaveWeighingOnce(int actionType, int userId, TResultRec &result, TDbTransaction *tx,
                                           TCustomScale &customScale, const QString &seriesText, int seriesFormatNum,
                                           bool mayRepeat)
{
    // The result and LastWeighingId are reset on every attempt, so nothing from an earlier attempt
    // carries into the next.
    result = TResultRec();
    TCustomWeighting &weighting = *customScale.WeightingItem();
    weighting.LastWeighingId = 0;
    // A lost connection fails at once with the connection failure text and no write.
    if (!TServiceDb::IsConnected()) {
        // During an outage every save says why it failed, not only the first one.
        result.Msg = TServiceDb::ConnectionFailure();
        return false;
    }

    bool repeat = false;
    bool saved = false;
    // weighingId starts as the weighing's own id and is replaced by NEW_ID on an insert; the
    // attribute values, photos and callbacks below use it.
    int weighingId = weighting.Id();
    const bool done = TServiceDb::Write(result, tx, kLog, [&](TDbTransaction &t) {
        // A write of the weighing row is needed when the weighing or any attribute value is
        // modified; otherwise the weighing counts as saved without a row write.
        bool modified = weighting.IsModified();
        for (const TWeightingAttribTypeValue *value : customScale.ListAttributeValues())
            if (value->IsModified())
                modified = true;

        if (modified) {
            // Every weight is rounded to the scale's accuracy before it is written, e.g. 12.3456
            // with 2 decimals is written as 12.35.
            const int decimals = customScale.Accuracy();
            TDbParams p;
            p.add(QStringLiteral("ID"), weighting.Id())
                .add(QStringLiteral("ACTION_TYPE"), actionType)
                .add(QStringLiteral("IS_DELETED"), weighting.IsDeleted())
                .addRef(QStringLiteral("ID_SCALE"), weighting.IdScale())
                .addRef(QStringLiteral("ID_WEIGHTING_TYPE"), weighting.IdWeightingType())
                .add(QStringLiteral("ID_USER"), userId)
                .add(QStringLiteral("ID_TEXT_SERIES"), seriesText)
                .add(QStringLiteral("VALUE_REAL"), THelpFunctions::RoundTo(weighting.ValueReal(), decimals))
                .add(QStringLiteral("VALUE_TARE"), THelpFunctions::RoundTo(weighting.ValueTare(), decimals))
                .add(QStringLiteral("VALUE_GROSS"), THelpFunctions::RoundTo(weighting.ValueGross(), decimals))
                .add(QStringLiteral("VALUE_NET"), THelpFunctions::RoundTo(weighting.ValueNet(), decimals))
                .add(QStringLiteral("ALIBI_NBR"), weighting.AlibiNbr())
                .add(QStringLiteral("IS_HAND_TARE"), weighting.IsHandTare())
                .addRef(QStringLiteral("ID_UNIT"), customScale.IdUnit());
            // When the series text parses in the given format, its number and prefix go into
            // SERIES_NBR and FORMAT_NUM. Otherwise both are NULL, with FORMAT_NUM typed as a
            // string.
            const TFormatNumRec series = THelpFunctions::ParseSeriesNumber(seriesText, seriesFormatNum);
            if (series.Success)
                p.add(QStringLiteral("SERIES_NBR"), series.Number).add(QStringLiteral("FORMAT_NUM"), series.Prefix);
            else
                p.addNull(QStringLiteral("SERIES_NBR")).addNull(QStringLiteral("FORMAT_NUM"), QMetaType::fromType<QString>());
            const QSqlRecord out = TServiceDb::Execute(QStringLiteral("WEIGHTING_INSERT_UPDATE"), p, &t);
            // Inserted takes the new id from NEW_ID, and Updated or Done also count as success.
            // Any other status leaves Success false, with the status kept in Code.
            result.Code = statusOf(out);
            if (result.Code == toInt(TDbStatus::Inserted)) {
                weighingId = DbValue::toInt(out, "NEW_ID");
                result.Success = true;
            } else if (result.Code == toInt(TDbStatus::Updated) || result.Code == toInt(TDbStatus::Done)) {
                result.Success = true;
            } else if (result.Code == toInt(TDbStatus::Duplicate) && mayRepeat && !weighting.IsDeleted()) {
                // Another station made the series of this name after this transaction
                // began: nothing was written, and a new transaction finds that series.
                t.Rollback();
                repeat = true;
                return false;
            }
        } else {
            result.Success = true;
        }

        // Ids and flags reach the values only after the commit.
        if (result.Success) {
            // Only modified values are written, each tied to weighingId so that a newly inserted
            // weighing's id is used.
            for (TWeightingAttribTypeValue *value : customScale.ListAttributeValues()) {
                if (!value->IsModified())
                    continue;
                TDbParams p;
                p.add(QStringLiteral("ID"), value->Id())
                    .add(QStringLiteral("ID_WEIGHTING"), weighingId)
                    .add(QStringLiteral("ID_ATTRIBUTE_TYPE"), value->IdAttributeType())
                    .add(QStringLiteral("IS_DELETED"), value->IsDeleted())
                    .add(QStringLiteral("ID_USER"), userId);
                // The value columns that are filled are chosen by the value's data type.
                AttrValueColumns::AddValueColumns(p, value->IdDictDataType(), value->AttrValue(), value->AttrValueRTF());
                const QSqlRecord out = TServiceDb::Execute(QStringLiteral("WEIGHT_ATTR_VALUE_INSERT_UPDATE"), p, &t);
                const int status = statusOf(out);
                result.Code = status;
                // A duplicate attribute value throws, with the attribute's name put in place of %s
                // in the message.
                if (status == toInt(TDbStatus::Duplicate))
                    throw TException(QString(strtxtServiceCustomScale001).replace(QLatin1String("%s"), value->Name()),
                                     kClassName);
                // The QPointer lets the callback skip a value destroyed before the commit. For an
                // update newId is 0, so the value keeps its id and only its modified flag is
                // cleared.
                QPointer<TWeightingAttribTypeValue> guard(value);
                const int newId = status == toInt(TDbStatus::Inserted) ? DbValue::toInt(out, "NEW_ID") : 0;
                t.AfterCommit([guard, newId] {
                    if (!guard)
                        return;
                    if (newId > 0)
                        guard->SetID(newId);
                    guard->SetIsModified(false);
                });
            }
        }

        // Photos are saved only when camera handling and picture saving are both on. A photo
        // failure does not fail the weighing; its message goes to result.Info.
        if (result.Success && customScale.CameraHandlingEnabled() && customScale.CameraSavePictures()) {
            TResultRec photos;
            SavePhotos(weighingId, userId, photos, &t, weighting.Photos(), customScale);
            if (!photos.Success)
                result.Info = photos.Msg;
        }

        // saved carries the outcome out of the callback for the check after the write.
        saved = result.Success;
        if (saved) {
            QPointer<TCustomScale> scale(&customScale);
            const QString seriesName = seriesText;
            // After the commit, the scale and weighing lose their modified flags, the weighing
            // takes the series text as its series name, and LastWeighingId takes the saved id. A
            // scale destroyed meanwhile is skipped.
            t.AfterCommit([scale, weighingId, seriesName] {
                if (!scale)
                    return;
                TCustomWeighting *w = scale->WeightingItem();
                scale->SetIsModified(false);
                w->SetSeriesName(seriesName);
                w->SetIsModified(false);
                w->LastWeighingId = weighingId;
            });
        }
        return true;
    });
    // Answering true after the duplicate rollback makes SaveWeighing run another attempt.
    if (repeat)
        return true;
    if (done && saved) {
        // On success, Code holds the weighing id instead of the database status.
        result.Code = weighingId;
    } else if (weighingId <= 0 && !weighting.IsDeleted() && TServiceDb::ConnectionFailure().isEmpty()
               && TServiceSetting().NumbersHaveRunOut()) {
        // The database refuses a number past the last one in its own words, which the
        // log keeps; the station is told what happened and how it weighs again. (A lost
        // connection is said as such, without another attempt to reach the database.)
        result.Msg = QString(strtxtServiceCustomScale004)
                         .replace(QLatin1String("%d"), QString::number(TServiceSetting::LastWeighingNbr));
    }
    // false ends the loop in SaveWeighing, for success and failure alike.
    return false;
}

// Writes each modified photo within the given transaction; the first failure stops the loop with
// Success false.
void TServiceCustomScale::SavePhotos(int weighingId, int userId, TResultRec &result, TDbTransaction *tx,
                                     TObjectList<TPhotoDB> &photos, const TCustomScale &customScale)
{
    result = TResultRec();
    // An empty photo list succeeds without needing a transaction.
    if (photos.IsEmpty()) {
        result.Success = true;
        return;
    }
    // Photos are written only inside an active transaction.
    if (!tx || !tx->IsActive()) {
        result.Msg = QStringLiteral("Error WeightingPhotoInsertUpdate: Transaction is NULL!");
        return;
    }
    result.Success = true;
    try {
        for (TPhotoDB *photo : photos) {
            if (!photo->IsModified())
                continue;
            // A photo without a weighing id yet takes the id of the weighing just saved, such as a
            // new weighing's NEW_ID.
            const int idWeighting = photo->IdWeighting() == 0 ? weighingId : photo->IdWeighting();
            // A missing file stops the loop before any database call for that photo.
            if (!QFileInfo(photo->FilePath()).isFile()) {
                result.Success = false;
                result.Msg = QStringLiteral("No file on disk: ") + photo->FilePath();
                return;
            }
            TDbParams p;
            p.add(QStringLiteral("ID"), photo->Id())
                .add(QStringLiteral("ID_WEIGHTING"), idWeighting)
                .add(QStringLiteral("CAMERA_NBR"), photo->CameraNbr())
                .add(QStringLiteral("PHOTO_TYPE"), photo->PhotoType());
            // When pictures are saved to disk, only the path is stored and both image columns are
            // NULL. Otherwise the path is NULL, and the file's bytes and a thumbnail made from it
            // are stored.
            if (customScale.CameraSavePictureToDisk()) {
                p.add(QStringLiteral("FILE_PATH"), photo->FilePath())
                    .addNull(QStringLiteral("FILE_PHOTO"), QMetaType::fromType<QByteArray>())
                    .addNull(QStringLiteral("FILE_PHOTO_MIN"), QMetaType::fromType<QByteArray>());
            } else {
                QFile file(photo->FilePath());
                if (!file.open(QIODevice::ReadOnly))
                    throw TException(QStringLiteral("Cannot read %1: %2").arg(photo->FilePath(), file.errorString()),
                                     kClassName);
                // The thumbnail is written into an in-memory buffer whose bytes become
                // FILE_PHOTO_MIN.
                QBuffer thumbnail;
                thumbnail.open(QIODevice::WriteOnly);
                THelperImage::MakeThumbnail(photo->FilePath(), &thumbnail);
                p.addNull(QStringLiteral("FILE_PATH"), QMetaType::fromType<QString>())
                    .add(QStringLiteral("FILE_PHOTO"), file.readAll())
                    .add(QStringLiteral("FILE_PHOTO_MIN"), thumbnail.data());
            }
            p.add(QStringLiteral("IS_DELETED"), photo->IsDeleted()).add(QStringLiteral("ID_USER"), userId);
            const QSqlRecord out = TServiceDb::Execute(QStringLiteral("WEIGHTING_PHOTO_INSERT_UPDATE"), p, tx);
            const int status = statusOf(out);
            result.Code = status;
            // Any status other than Inserted, Updated or Done stops the loop, with the camera
            // number and the status in the message.
            if (status != toInt(TDbStatus::Inserted) && status != toInt(TDbStatus::Updated)
                && status != toInt(TDbStatus::Done)) {
                result.Success = false;
                result.Msg = QStringLiteral("WEIGHTING_PHOTO_INSERT_UPDATE refused the photo of camera %1 (status %2)")
                                 .arg(photo->CameraNbr())
                                 .arg(status);
                return;
            }
            QPointer<TPhotoDB> guard(photo);
            const int newId = status == toInt(TDbStatus::Inserted) ? DbValue::toInt(out, "NEW_ID") : 0;
            // As with attribute values, the photo gets its weighing id, its new id and a cleared
            // flag only after the commit, and only if it still exists.
            tx->AfterCommit([guard, newId, idWeighting] {
                if (!guard)
                    return;
                guard->SetIdWeighting(idWeighting);
                if (newId > 0)
                    guard->SetID(newId);
                guard->SetIsModified(false);
            });
        }
    } catch (const std::exception &e) {
        // A TException gives its own message, and any other exception gives its what() text.
        // Either way the exception goes to the sink and the loop ends.
        const auto *te = dynamic_cast<const TException *>(&e);
        result.Msg = te ? te->Message() : QString::fromUtf8(e.what());
        result.Success = false;
        ExceptionSink::report(e, kClassName);
    }
}

void TServiceCustomScale::LoadScale(TCustomScale &customScale, TResultRec &result)
{
    result = TResultRec();
    // A scale without an id has nothing to load and succeeds with its values untouched.
    if (customScale.Id() <= 0) {
        result.Success = true;
        return;
    }
    customScale.ListAttributeValues().Clear();
    TManagerScales *scales = TManagerScales::GetInstance();
    scales->GetScales();
    const TScale *found = scales->GetScaleById(customScale.Id());
    // An id unknown to the scale manager fails with an empty message, and the attribute values
    // have already been cleared by then.
    if (!found)
        return;
    // The scale settings are copied from the manager's scale, then one value is built per
    // attribute of the weighing's type.
    customScale.AssignScale(*found);
    FillAttributeValues(customScale.WeightingItem()->IdWeightingType(), customScale.ListAttributeValues());
    result.Success = true;
}

void TServiceCustomScale::FillAttributeValues(int weightingTypeId, TObjectList<TWeightingAttribTypeValue> &list)
{
    list.Clear();
    // With no type id, or a type the manager doesn't know, the list stays empty.
    if (weightingTypeId <= 0)
        return;
    TManagerWeightingTypes *types = TManagerWeightingTypes::GetInstance();
    types->GetWeightingTypes();
    const TWeightingType *type = types->FindWeightingType(weightingTypeId);
    if (!type)
        return;
    for (const TWeightingAttribType *attribute : type->Attributes()) {
        // Deleted attributes get no value; the others keep the type's order.
        if (attribute->IsDeleted())
            continue;
        auto *value = list.AddNew();
        value->CopyFromAttribType(*attribute);
    }
}

void TServiceCustomScale::LoadWeighing(TCustomScale &customScale, TResultRec &result)
{
    result = TResultRec();
    TCustomWeighting &weighting = *customScale.WeightingItem();
    // A weighing not yet stored succeeds without reading anything.
    if (weighting.Id() <= 0) {
        result.Success = true;
        return;
    }
    // Without a connection the call fails with an empty message and keeps what it held.
    if (!TServiceDb::IsConnected())
        return;
    // Values and history are cleared before the reads, so a failed read leaves them empty or
    // partly filled.
    customScale.ListAttributeValues().Clear();
    weighting.History().Clear();
    weighting.HasHistory = false;
    const int id = weighting.Id();
    // The weighing row comes with the scale's columns. The scale loads through LoadFromQuery, the
    // weighing fields come from the WEIGHT_ columns, and the row's ID column becomes the
    // weighing's scale id.
    bool ok = TServiceDb::Read(QStringLiteral("SCALE_WEIGHTING_SELECT"), TDbParams{{"ID_WEIGHTING", id}},
                               [&](const QSqlRecord &row) {
                                   customScale.LoadFromQuery(row, true);
                                   customScale.SetIdUnit(DbValue::toInt(row, "WEIGHT_ID_UNIT"));
                                   weighting.SetNbr(DbValue::toString(row, "WEIGHT_NBR"));
                                   weighting.SetIdScale(DbValue::toInt(row, "ID"));
                                   weighting.SetIdWeightingType(DbValue::toInt(row, "WEIGHT_ID_WEIGHT_TYPE"));
                                   weighting.SetIsDeleted(DbValue::toBool(row, "WEIGHT_IS_DELETED"));
                                   weighting.SetValueNet(DbValue::toDouble(row, "WEIGHT_VALUE_NET"));
                                   weighting.SetValueGross(DbValue::toDouble(row, "WEIGHT_VALUE_GROSS"));
                                   weighting.SetValueTare(DbValue::toDouble(row, "WEIGHT_VALUE_TARE"));
                                   weighting.SetValueReal(DbValue::toDouble(row, "WEIGHT_VALUE_REAL"));
                                   weighting.SetIdAuthor(DbValue::toInt(row, "WEIGHT_ID_AUTHOR"));
                                   weighting.SetIdEditor(DbValue::toInt(row, "WEIGHT_ID_EDITOR"));
                                   weighting.SetCreationDate(DbValue::toDateTime(row, "WEIGHT_CREATION_DATE"));
                                   weighting.SetEditDate(DbValue::toDateTime(row, "WEIGHT_EDIT_DATE"));
                                   weighting.SetIdUnit(DbValue::toInt(row, "WEIGHT_ID_UNIT"));
                                   weighting.SetAlibiNbr(DbValue::toInt(row, "WEIGHT_ALIBI_NBR"));
                                   weighting.SetIdSeries(DbValue::toInt(row, "WEIGHT_ID_SERIES"));
                                   weighting.SetSeriesName(DbValue::toString(row, "WEIGHT_SERIES_NAME"));
                                   weighting.SetIsHandTare(DbValue::toBool(row, "WEIGHT_IS_HAND_TARE"));
                                   // Both flags are cleared so the loaded state counts as
                                   // unchanged.
                                   customScale.SetIsModified(false);
                                   weighting.SetIsModified(false);
                               });
    if (!ok)
        return;

    // History is read only when the creation and edit dates differ at second precision, so a
    // weighing edited within the same second shows no history.
    if (DefaultDateTimeText(weighting.CreationDate()) != DefaultDateTimeText(weighting.EditDate())) {
        weighting.HasHistory = true;
        ok = TServiceDb::Read(QStringLiteral("WEIGHT_ATTR_VALUE_SELECT_HIST"), TDbParams{{"ID_WEIGHTING", id}},
                              [&](const QSqlRecord &row) {
                                  auto *item = weighting.History().AddNew();
                                  item->Id = DbValue::toInt(row, "ID");
                                  item->EditDate = DbValue::toDateTime(row, "EDIT_DATE");
                                  item->IdEditor = DbValue::toInt(row, "ID_EDITOR");
                                  item->IdWeighting = id;
                                  item->IdAttributeType = DbValue::toInt(row, "ID_ATTRIBUTE_TYPE");
                                  item->IdDictDataType = DbValue::toInt(row, "ID_DICT_DATA_TYPE");
                                  const QDateTime when = DbValue::toDateTime(row, "value_datetime");
                                  // Each history value becomes text by its data type. Reals get 2
                                  // decimals, and booleans are true when value_int is 1 or more.
                                  // Dates and times use the language formats, and anything else
                                  // comes from value_text.
                                  switch (item->IdDictDataType) {
                                  case AttrDataType::Integer:
                                      item->ValueText = QString::number(DbValue::toInt(row, "value_int"));
                                      break;
                                  case AttrDataType::Real:
                                      item->ValueText = THelpFunctions::FloatToText(DbValue::toDouble(row, "value_float"), 2);
                                      break;
                                  case AttrDataType::Date:
                                      item->ValueText = Lang::dateText(when.date());
                                      break;
                                  case AttrDataType::DateTime:
                                      item->ValueText = DefaultDateTimeText(when);
                                      break;
                                  case AttrDataType::Time:
                                      item->ValueText = Lang::timeText(when.time(), QLocale::LongFormat);
                                      break;
                                  case AttrDataType::Boolean:
                                      item->ValueText = DbValue::toInt(row, "value_int") >= 1 ? strtxtServiceCustomScale002
                                                                                                : strtxtServiceCustomScale003;
                                      break;
                                  default:
                                      item->ValueText = DbValue::toString(row, "value_text");
                                      break;
                                  }
                              });
        // The history source is told of the change even when the read failed.
        weighting.HistorySource()->DataChanged();
        if (!ok)
            return;
    }

    ok = TServiceDb::Read(QStringLiteral("WEIGHT_ATTR_VALUE_SELECT_LIST"), TDbParams{{"ID_WEIGHTING", id}},
                          [&](const QSqlRecord &row) {
                              auto *value = new TWeightingAttribTypeValue;
                              value->LoadFromQuery(row, true);
                              value->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
                              value->SetIdWeightingType(DbValue::toInt(row, "ID_WEIGHTING_TYPE"));
                              value->SetIdDictDataType(DbValue::toInt(row, "ID_DICT_DATA_TYPE"));
                              value->SetIdKind(DbValue::toInt(row, "ID_KIND"));
                              value->LoadHasTare(DbValue::toBool(row, "HAS_TARE"));
                              const int type = value->IdDictDataType();
                              value->SetAttrValue(AttrValueColumns::ValueOf(row, type));
                              // Formatted text takes value_rtf, or the plain value when value_rtf
                              // is NULL or empty.
                              if (type == AttrDataType::FormattedText) {
                                  const QVariant rtf = AttrValueColumns::Column(row, "value_rtf");
                                  value->SetAttrValueRTF(rtf.isNull() || rtf.toString().isEmpty() ? value->AttrValue() : rtf);
                              }
                              value->SetIsModified(false);
                              // The list takes ownership of each value read.
                              customScale.ListAttributeValues().Add(std::unique_ptr<TWeightingAttribTypeValue>(value));
                          });
    if (!ok)
        return;
    result.Success = true;
}

void TServiceCustomScale::LoadWeighingPhotos(int weighingId, TObjectList<TFilePicture> &pictures, TResultRec &result)
{
    result = TResultRec();
    // With no weighing id the call succeeds and leaves the list as it was, since the clear comes
    // after this check.
    if (weighingId <= 0) {
        result.Success = true;
        return;
    }
    pictures.Clear();
    // Both date bounds are passed as NULL, typed as date-times, so only the weighing id narrows
    // the search.
    const bool ok = TServiceDb::ReadSql(
        QStringLiteral("select * from WEIGHTING_PHOTO_SEARCH(:ID_WEIGHTING_IN, :DATE_START, :DATE_STOP, 0, 0)"),
        TDbParams{{"ID_WEIGHTING_IN", weighingId}}
            .addNull(QStringLiteral("DATE_START"), QMetaType::fromType<QDateTime>())
            .addNull(QStringLiteral("DATE_STOP"), QMetaType::fromType<QDateTime>()),
        [&](const QSqlRecord &row) {
            auto *picture = new TFilePicture;
            picture->LoadFromQuery(row, false);
            picture->SetPhotoType(DbValue::toInt(row, "PHOTO_TYPE"));
            // The caption is the camera text with the camera number in place of %d. Taring and
            // weighing photos get their own first line above the caption in the description.
            const QString caption = QString(strtxtServicePhotoWeightingList002)
                                        .replace(QLatin1String("%d"), QString::number(DbValue::toInt(row, "CAMERA_NBR")));
            picture->SetName(caption);
            QString description = caption;
            if (picture->PhotoType() == TPhotoDB::Taring)
                description = strtxtServicePhotoWeightingList003 + QLatin1Char('\n') + caption;
            else if (picture->PhotoType() == TPhotoDB::Weighing)
                description = strtxtServicePhotoWeightingList004 + QLatin1Char('\n') + caption;
            picture->SetDescription(description);
            const QString path = DbValue::toString(row, "FILE_PATH");
            picture->SetFilePath(path);
            // An empty FILE_PATH means the image bytes are in FILE_PHOTO. A path that is not a
            // file, or cannot be opened, leaves the picture listed without an image.
            if (path.isEmpty()) {
                picture->LoadFromBytes(AttrValueColumns::Column(row, "FILE_PHOTO").toByteArray());
            } else if (QFileInfo(path).isFile()) {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    picture->LoadFromBytes(file.readAll());
            }
            picture->SetIsModified(false);
            pictures.Add(std::unique_ptr<TFilePicture>(picture));
        });
    // Success is the read's outcome; pictures already added stay in the list when the read fails.
    result.Success = ok;
}
