/*
 * Loads the console library once by absolute path and calls its init export, forwards show
 * requests with a connection's native handle, and calls its uninit export before unloading; the
 * destructor unloads whatever is still loaded. Each export is resolved by name when it is needed
 * and skipped when missing.
 */
#include "core/cManagerDLL.h"

#include "core/uHelpFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <cstdint>
#include <cstring>

namespace {
using InitFunction = void (*)();
using ShowFunction = void (*)(std::intptr_t, std::int32_t, std::int32_t);
} // namespace

TManagerDLL::TManagerDLL() = default;

TManagerDLL::~TManagerDLL()
{
    UnloadConsole();
}

QString TManagerDLL::DefaultLibraryPath()
{
    return QDir(THelpFunctions::GetProgramDir()).filePath(QStringLiteral("SQLMConsole.dll"));
}

QString TManagerDLL::LoadedPath() const
{
    return m_library ? m_library->fileName() : QString();
}

void TManagerDLL::LoadConsole(const QString &path)
{
    // A second load is a no-op, even for a different path.
    if (m_library)
        return;
    const QString file = path.isEmpty() ? DefaultLibraryPath() : path;
    // Only a library at a known place is ever loaded: a bare name would be looked up
    // along the search path, where anyone could put one.
    if (QFileInfo(file).isRelative() || !QFileInfo::exists(file))
        return;
    auto library = std::make_unique<QLibrary>(QFileInfo(file).absoluteFilePath());
    // On failure m_library stays null, so IsLoaded stays false.
    if (!library->load())
        return;
    m_library = std::move(library);
    if (auto init = reinterpret_cast<InitFunction>(m_library->resolve("InitializeSQLMConsole")))
        init();
}

void TManagerDLL::ShowConsole(quintptr connectionHandle, int languageId)
{
    if (!m_library)
        return;
    if (auto show = reinterpret_cast<ShowFunction>(m_library->resolve("ShowSQLMConsole")))
        show(std::intptr_t(connectionHandle), 0, languageId);
}

void TManagerDLL::UnloadConsole()
{
    if (!m_library)
        return;
    if (auto uninit = reinterpret_cast<InitFunction>(m_library->resolve("UnInitializeSQLMConsole")))
        uninit();
    m_library->unload();
    // Reset after unloading, so a later LoadConsole can load again.
    m_library.reset();
}

quintptr TManagerDLL::ConnectionHandle(const QSqlDatabase &database)
{
    // A closed connection, no driver or an empty handle gives 0.
    if (!database.isOpen() || !database.driver())
        return 0;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || !handle.constData())
        return 0;
    quintptr value = 0;
    // Copies the smaller of the handle type's size and a pointer's width from the variant's data.
    std::memcpy(&value, handle.constData(), qMin(size_t(handle.metaType().sizeOf()), sizeof value));
    return value;
}
