/*
 * Prepares a station on its first run and leaves later runs harmless. Run works in a fixed order:
 * the folders, the language file, the settings file and then the local database. It stops at the
 * first failure with Error set, and it lists each path it made or left alone in Created or Kept.
 * An existing settings file is only read, to learn whether the local database is in use; a new one
 * is written through the settings manager with defaults. ApplyLanguage changes the language file
 * and the settings file as a pair, undoing the first when the second cannot be saved, and
 * CheckRemoteSchema only reads a server database's schema state and says what is missing.
 */
#include "core/uStationSetup.h"

#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "platform/wholewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QXmlStreamReader>

namespace {
// Whether a station's settings file says that it uses the local database; read only,
// the file is left exactly as it is. A file that cannot be read says no.
bool settingsUseLocalDatabase(const QString &settingsFile)
{
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    // path holds the upper-cased names of the open elements, root first, so an IS_LOCAL inside
    // DATABASE under the root makes a path of size 3.
    QStringList path;
    bool local = false; // as the program reads a file without the key
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Names are compared upper-cased, so <database><is_local> counts as well.
            path << xml.name().toString().toUpper();
            if (path.size() == 3 && path.at(1) == QLatin1String("DATABASE") && path.at(2) == QLatin1String("IS_LOCAL"))
                local = xml.readElementText().trimmed().toInt() > 0;
            // readElementText reads through the end tag and leaves the reader on that end element;
            // the else branch below never sees it, so the name is popped here.
            if (xml.isEndElement())
                path.removeLast();
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    // A parse error anywhere in the file, even after IS_LOCAL was read as 1, gives false.
    return !xml.hasError() && local;
}

// The language file with these bytes, whole or not at all; false with the reason.
bool writeLanguageFile(const QString &languageFile, const QByteArray &bytes, QString *error)
{
    // saveWhole gives an empty text on success and the reason otherwise.
    const QString notWritten = saveWhole(languageFile, bytes);
    if (!notWritten.isEmpty()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(languageFile, notWritten);
        return false;
    }
    return true;
}
} // namespace

QString TStationSetup::LanguageCodeForLocale(const QString &localeName)
{
    // Only the first two letters count: "de_AT" gives "DE", and "es_ES" gives "EN", since no
    // Spanish code is made here.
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
    // The position plus one is the id: " en " gives 2, "es" gives 4 and "fr" gives 0.
    for (int i = 0; i < 4; ++i) {
        if (wanted == QLatin1String(codes[i]))
            return i + 1;
    }
    return 0;
}

bool TStationSetup::ApplyLanguage(const QString &settingsFile, int languageId, QString *error,
                                  bool *languageFileChanged)
{
    // The flag is cleared first, so it is false on every path that does not set it.
    if (languageFileChanged)
        *languageFileChanged = false;
    // Spanish, id 4, has no entry here; every use of this table is guarded by languageId <= 3.
    static const char *const codes[] = {"PL", "EN", "DE"};
    if (languageId < 1 || languageId > 4) {
        *error = QStringLiteral("Unknown language %1.").arg(languageId);
        return false;
    }
    // Either both files take the language or neither does: the settings file is read
    // before the language file is touched, and the language file is put back when the
    // settings file cannot be saved.
    try {
        // Opening the settings file first means a broken settings file stops the call before the
        // language file is changed.
        TIniXml ini(settingsFile);
        if (ini.IsError()) {
            *error = ini.ErrorString();
            return false;
        }
        // The language file knows no Spanish; it keeps its default then.
        const QString languageFile = THelpFunctions::GetLanguageFilePath();
        const bool languageFileExisted = QFileInfo::exists(languageFile);
        // before keeps the old bytes for the undo below. It stays empty when there was no file;
        // the undo then removes the file instead.
        QByteArray before;
        if (languageId <= 3) {
            QFile old(languageFile);
            if (languageFileExisted && !old.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("Cannot read %1: %2").arg(languageFile, old.errorString());
                return false;
            }
            before = old.isOpen() ? old.readAll() : QByteArray();
            QString written;
            // The file holds just the code and a CRLF, as "DE\r\n" for id 3.
            if (!writeLanguageFile(languageFile, QByteArray(codes[languageId - 1]) + "\r\n", &written)) {
                *error = written;
                return false;
            }
        }
        // The key takes the numeric id, 1 to 4, not the code.
        ini.WriteInteger(QStringLiteral("GENERAL/LANGUAGE"), languageId);
        if (!ini.Save()) {
            *error = ini.ErrorString();
            if (languageId <= 3) {
                QString restored;
                // The undo puts back the old bytes, or removes a file this call created. Only when
                // that also fails is the caller told that the language file changed.
                const bool back = languageFileExisted ? writeLanguageFile(languageFile, before, &restored)
                                                      : QFile::remove(languageFile);
                if (!back && languageFileChanged)
                    *languageFileChanged = true;
                if (!back)
                    *error += QStringLiteral(" The language file %1 now names %2; it could not be put back%3.")
                                  .arg(languageFile, QLatin1String(codes[languageId - 1]),
                                       restored.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(restored));
            }
            // Nothing more is written when the object goes.
            ini.Discard();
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
    // Folders that exist are neither made nor listed; mkpath also makes missing parents. A failure
    // returns at once, with the folders already made listed in Created.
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
        // A given code is trimmed and upper-cased but not checked; an empty one comes from the
        // system locale, as "pl_PL" gives "PL".
        const QString code = languageCode.isEmpty() ? LanguageCodeForLocale(QLocale::system().name())
                                                    : languageCode.trimmed().toUpper();
        // A failed write leaves its reason in result.Error, with Success still false.
        if (!writeLanguageFile(languageFile, code.toLatin1() + "\r\n", &result.Error))
            return result;
        result.Created << languageFile;
    }

    const QString settingsFile = data + QStringLiteral("settings.vqk");
    // Only a database the station uses is brought up to date; a station on a shared
    // server (or with settings that cannot be read) leaves any local file alone.
    bool usesLocalDatabase = true;
    if (QFileInfo::exists(settingsFile)) {
        result.Kept << settingsFile;
        // An existing file that is unreadable or malformed reads as not local, so any local
        // database file is then only kept.
        usesLocalDatabase = settingsUseLocalDatabase(settingsFile);
    } else {
        // A new file holds every group of the station with its defaults: a local database.
        {
            // The block ends the TIniXml object before the manager writes the same file. IsError
            // here reports a file that cannot be made.
            TIniXml create(settingsFile);
            if (create.IsError()) {
                result.Error = QStringLiteral("Cannot create %1: %2").arg(settingsFile, create.ErrorString());
                return result;
            }
        }
        TManagerSettings *settings = TManagerSettings::GetInstance();
        const QString previousFile = settings->FileName();
        // The manager is pointed at the new file only for this save, and pointed back afterwards
        // whether or not the save worked.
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
            // A failed save removes the file, so the next run creates it again instead of keeping
            // it.
            QFile::remove(settingsFile);
            result.Error = saved.Msg;
            return result;
        }
        result.Created << settingsFile;
    }

    const QString database = TConnectionFb::LocalDatabasePath();
    // An existing database file that the settings do not use is only listed as kept. A missing
    // database file is created whatever the settings say.
    if (QFileInfo::exists(database) && !usesLocalDatabase) {
        result.Kept << database;
    } else if (QFileInfo::exists(database)) {
        QString error;
        // Upgrade lists the scripts it applied in result.Upgraded; on failure its error is
        // returned.
        if (!TDatabaseBuilder::Upgrade(database, sqlDir, &error, &result.Upgraded)) {
            result.Error = error;
            return result;
        }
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

QString TStationSetup::CheckRemoteSchema(const QString &server, const QString &databasePath, const QString &user,
                                         const QString &password, const QString &sqlDir)
{
    // The named connection keeps this check apart from the default connection; it is removed at
    // the end.
    const QString name = QStringLiteral("TarvaloSetupSchemaCheck");
    QString problem;
    {
        // The QSqlDatabase lives only in this block, so no handle to the connection remains when
        // removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setHostName(server);
        db.setDatabaseName(databasePath);
        db.setUserName(user);
        db.setPassword(password);
        if (!db.open()) {
            problem = QStringLiteral("Cannot open %1:%2: %3").arg(server, databasePath, db.lastError().text());
        } else {
            const TDatabaseBuilder::SchemaState state = TDatabaseBuilder::ReadState(db, sqlDir);
            // A current schema without a version record, an older one and an empty one are
            // described here. Every other state passes on the builder's own error, which may be
            // empty.
            switch (state.State) {
            case TDatabaseBuilder::SchemaState::Current:
                if (state.Unversioned)
                    problem = QStringLiteral("The database %1:%2 does not record its schema version yet.")
                                  .arg(server, databasePath);
                break;
            case TDatabaseBuilder::SchemaState::Older:
            case TDatabaseBuilder::SchemaState::Empty:
                problem = QStringLiteral("The database %1:%2 lacks the schema steps %3.")
                              .arg(server, databasePath, state.Missing.join(QStringLiteral(", ")));
                break;
            default:
                problem = state.Error;
                break;
            }
            // The upgrade advice follows a problem unless the schema is newer, foreign or
            // unreadable.
            if (!problem.isEmpty() && state.State != TDatabaseBuilder::SchemaState::Newer
                && state.State != TDatabaseBuilder::SchemaState::Foreign
                && state.State != TDatabaseBuilder::SchemaState::Unreadable)
                problem += QStringLiteral(" Upgrade it on the server's machine: stop the Firebird server, run "
                                          "scripts/create-database %1 as the server's user, start the server again.")
                               .arg(databasePath);
            db.close();
        }
    }
    // The connection is removed on every path, also after a failed open, so the same name can be
    // used again.
    QSqlDatabase::removeDatabase(name);
    return problem;
}
