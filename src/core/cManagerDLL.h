#pragma once

#include "core/uSingleton.h"

#include <QObject>
#include <QString>

#include <memory>

class QLibrary;
class QSqlDatabase;

// Binds the optional SQL console library at run time: loads it by absolute path only
// (never through the library search path), calls its three exports and unloads it.
// The exports are declared in src/sqlconsole/sqlmconsole.h.
class TManagerDLL : public QObject, public TSingleton<TManagerDLL>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerDLL)
    static constexpr int ReleaseRank = 260;
public:
    ~TManagerDLL() override;

    static QString DefaultLibraryPath();

    // Loads the library (default: DefaultLibraryPath()) unless one is loaded, and calls
    // InitializeSQLMConsole when it exports it. A relative path is refused.
    void LoadConsole(const QString &path = QString());
    // Calls ShowSQLMConsole(connection handle, 0, language id) when a library is loaded.
    void ShowConsole(quintptr connectionHandle, int languageId);
    // Calls UnInitializeSQLMConsole when exported and frees the library.
    void UnloadConsole();

    // The pointer-sized native handle of an open connection, as ShowSQLMConsole takes it.
    static quintptr ConnectionHandle(const QSqlDatabase &database);

    bool IsLoaded() const { return m_library != nullptr; }
    QString LoadedPath() const;

private:
    TManagerDLL();

    std::unique_ptr<QLibrary> m_library;
};
