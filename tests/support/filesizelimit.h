#pragma once

#include <sys/resource.h>

// While it lives, writes that would make any file larger than the limit fail with
// EFBIG, as on a full disk. Works for root too, unlike read-only folders.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
