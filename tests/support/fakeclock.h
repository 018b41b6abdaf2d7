#pragma once

#include <QDateTime>

// Replaces the program's clock while it lives: time stands still until advance().
class FakeClock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2024, 3, 7), QTime(10, 30, 0)));
    ~FakeClock();
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    QDateTime now() const { return m_now; }
    qint64 ticks() const { return m_ticks; }
    void advance(qint64 msecs);
    void set(const QDateTime &now);

private:
    QDateTime m_now;
    qint64 m_ticks = 1000000;
};
