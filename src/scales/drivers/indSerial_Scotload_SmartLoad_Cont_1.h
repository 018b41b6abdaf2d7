#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// The SmartLoad crane load indicator streaming comma-separated records from "Crane" to
// CR LF: nine fields, the first "Crane" and the crane's digit in 7 characters, the load
// in the ninth. Everything received goes to the crane log. Stable once the load held for
// more than 3000 ms; silent for 3000 ms counts as a missed answer.
class TSerial_Scotload_SmartLoad_Cont_1 : public TSerialStreamLink
{
    Q_OBJECT
public:
    explicit TSerial_Scotload_SmartLoad_Cont_1(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    // A record without its "Crane" and CR LF, split at every ","; true when it has the
    // nine fields and the crane number, with the load text in load.
    static bool SplitRecord(const QByteArray &record, QByteArray &load);

    static constexpr qsizetype MaxBuffer = 150;
};
