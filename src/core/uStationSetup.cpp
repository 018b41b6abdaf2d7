#include "core/uStationSetup.h"

#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

QString TStationSetup::LanguageCodeForLocale(const QString &localeName)
{
    const QString language = localeName.left(2).toLower();
    if (language == QLatin1String("pl"))
        return QStringLiteral("PL");
    if (language == QLatin1String("de"))
        return QStringLiteral("DE");
    return QStringLiteral("EN");
}

TStationSetup::Result TStationSetup::Run(const QString &sqlDir, const QString &languageCode)
{
    Result result;
    const QString data = THelpFunctions::GetDataDir();
    const QString databaseDir = THelpFunctions::GetDatabaseDir();
    for (const QString &dir : {data, databaseDir, THelpFunctions::GetLogosDir(), THelpFunctions::GetCustomReceiptDir()}) {
        if (QFileInfo(dir).isDir())
            continue;
        if (!QDir().mkpath(dir)) {
            result.Error = QStringLiteral("Cannot create the folder %1.").arg(dir);
            return result;
        }
        result.Created << dir;
    }

    // The language file first: the settings file takes its default language from it.
    const QString languageFile = THelpFunctions::GetLanguageFilePath();
    if (QFileInfo::exists(languageFile)) {
        result.Kept << languageFile;
    } else {
        const QString code = languageCode.isEmpty() ? LanguageCodeForLocale(QLocale::system().name())
                                                    : languageCode.trimmed().toUpper();
        QSaveFile file(languageFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(code.toLatin1() + "\r\n") < 0 || !file.commit()) {
            result.Error = QStringLiteral("Cannot write %1: %2").arg(languageFile, file.errorString());
            return result;
        }
        result.Created << languageFile;
    }

    const QString settingsFile = data + QStringLiteral("settings.vqk");
    if (QFileInfo::exists(settingsFile)) {
        result.Kept << settingsFile;
    } else {
        // A new file holds every group of the station with its defaults: a local database.
        {
            TIniXml create(settingsFile);
            if (create.IsError()) {
                result.Error = QStringLiteral("Cannot create %1: %2").arg(settingsFile, create.ErrorString());
                return result;
            }
        }
        TManagerSettings *settings = TManagerSettings::GetInstance();
        const QString previousFile = settings->FileName();
        settings->SetFileName(settingsFile);
        TItemSettings *edit = settings->Edit();
        edit->SetDefaults();
        edit->SetDbIsModified(true);
        edit->SetGeneralIsModified(true);
        edit->SetSeriesIsModified(true);
        edit->SetLicenceIsModified(true);
        edit->SetCameraIsModified(true);
        edit->SetIoIsModified(true);
        const TResultRec saved = settings->Save();
        settings->SetFileName(previousFile);
        if (!saved.Success) {
            QFile::remove(settingsFile);
            result.Error = saved.Msg;
            return result;
        }
        result.Created << settingsFile;
    }

    const QString database = TConnectionFb::LocalDatabasePath();
    if (QFileInfo::exists(database)) {
        result.Kept << database;
    } else {
        QString error;
        if (!TDatabaseBuilder::Create(database, sqlDir, &error)) {
            result.Error = error;
            return result;
        }
        result.Created << database;
    }
    result.Success = true;
    return result;
}
