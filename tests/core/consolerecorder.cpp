// A stand-in for the SQL console library that records each call of its three exports,
// one line per call, into the file named by TARVALO_CONSOLE_LOG.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void record(const char *line)
{
    const char *path = std::getenv("TARVALO_CONSOLE_LOG");
    if (!path)
        return;
    if (FILE *f = std::fopen(path, "a")) {
        std::fputs(line, f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) void InitializeSQLMConsole()
{
    record("init");
}

__attribute__((visibility("default"))) void ShowSQLMConsole(std::intptr_t handle, std::int32_t reserved,
                                                            std::int32_t language)
{
    char line[96];
    std::snprintf(line, sizeof line, "show %" PRIxPTR " %d %d", std::uintptr_t(handle), int(reserved), int(language));
    record(line);
}

__attribute__((visibility("default"))) void UnInitializeSQLMConsole()
{
    record("uninit");
}
}
