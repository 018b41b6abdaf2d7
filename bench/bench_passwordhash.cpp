// How long one password check takes on this machine: the cost of a login and of a
// guess. The stored iteration count should keep it in the tens of milliseconds.
#include "core/uPasswordHash.h"

#include <QElapsedTimer>

#include <cstdio>

int main()
{
    const int rounds = 10;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        TPasswordHash::CreateRecord(QStringLiteral("correct horse battery"));
    const double ms = double(timer.elapsed()) / rounds;
    std::printf("PBKDF2-HMAC-SHA256, %d iterations: %.1f ms per check\n", TPasswordHash::DefaultIterations, ms);
    return 0;
}
