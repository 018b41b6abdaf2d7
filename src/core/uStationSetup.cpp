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

int TStationSetup::LanguageIdForCode(const QString &code)
{
    static const char *const codes[] = {"PL", "EN", "DE", "ES"};
    const QString wanted = code.trimmed().toUpper();
    for (int i = 0; i < 4; ++i) {
        if (wanted == QLatin1String(codes[i]))
            return i + 1;
    }
    return 0;
}

bool TStationSetup::ApplyLanguage(const QString &settingsFile, int languageId, QString *error)
{
    static const char *const codes[] = {"PL", "EN", "DE"};
    if (languageId < 1 || languageId > 4) {
        *error = QStringLiteral("Unknown language %1.").arg(languageId);
        return false;
    }
    // The language file knows no Spanish; it keeps its default then.
    if (languageId <= 3) {
        const QString languageFile = THelpFunctions::GetLanguageFilePath();
        QSaveFile file(languageFile);
        const QByteArray line = QByteArray(codes[languageId - 1]) + "\r\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
            *error = QStringLiteral("Cannot write %1: %2").arg(languageFile, file.errorString());
            return false;
        }
    }
    try {
        TIniXml ini(settingsFile);
        if (ini.IsError()) {
            *error = ini.ErrorString();
            return false;
        }
        ini.WriteInteger(QStringLiteral("GENERAL/LANGUAGE"), languageId);
        if (!ini.Save()) {
            *error = ini.ErrorString();
            return false;
        }
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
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
