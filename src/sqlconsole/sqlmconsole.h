#pragma once

// The SQL console library, "SQLMConsole.dll" in the program folder (a shared library
// despite its name, which the program looks for as it stands). Tarvalo loads it at run
// time by absolute path (TManagerDLL) and calls these three exports, looked up by name
// with C linkage and the platform's standard calling convention:
//
//   InitializeSQLMConsole()    once after the library was loaded
//   ShowSQLMConsole(h, 0, l)   for every console request: a modal window with a statement
//                              editor, a result grid and commit/rollback on the open
//                              connection
//   UnInitializeSQLMConsole()  before the library is freed
//
// The connection handle h is pointer-sized (std::intptr_t): on 64-bit Linux a 32-bit
// integer would not hold every handle a client library may use. It is the native
// handle of the program's open database connection (the value in
// QSqlDriver::handle(), widened to intptr_t); the console works on the Qt connection of
// this process whose driver has that handle, and does nothing when there is none. The
// second argument is reserved and is 0. l is the interface language: 1 Polish,
// 2 English, 3 German, 4 Spanish (anything else: English).

#include <cstdint>

#if defined(SQLMCONSOLE_BUILD)
#define SQLMCONSOLE_EXPORT __attribute__((visibility("default")))
#else
#define SQLMCONSOLE_EXPORT
#endif

extern "C" {
SQLMCONSOLE_EXPORT void InitializeSQLMConsole();
SQLMCONSOLE_EXPORT void ShowSQLMConsole(std::intptr_t connectionHandle, std::int32_t reserved,
                                        std::int32_t languageId);
SQLMCONSOLE_EXPORT void UnInitializeSQLMConsole();
}
