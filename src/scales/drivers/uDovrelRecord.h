#pragma once

#include "scales/Transmission.h"

// The Q-360's fixed records: a record begins with its marker and has a fixed length;
// gross and net stand at fixed columns, each after its sign character.
namespace DovrelRecord {

struct Layout
{
    QByteArray marker;
    int length;
    int grossSign; // 1-based column of the sign; the six digits follow it
    int netSign;
    int dropBeyond; // bytes without a marker that are dropped
};
// The continuous output: "G", 102 characters.
inline const Layout Continuous{"G", 102, 5, 56, 204};
// The printout: "NO.", 120 characters.
inline const Layout Printout{"NO.", 120, 17, 68, 240};

// Reads the oldest record; what follows it stays for the next one. A record whose
// numbers do not convert is reported not valid, with the values kept. record, when
// given, receives the record read.
TIndicatorReading Parse(QByteArray &buffer, const QByteArray &chunk, const Layout &layout,
                        QByteArray *record = nullptr);

} // namespace DovrelRecord
