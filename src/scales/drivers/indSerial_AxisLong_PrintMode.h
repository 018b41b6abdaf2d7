#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// Axis indicators in print mode: one 16-character line ending with CR LF per press of
// the print key; "-" in character 1 for a negative weight, the weight in 3-10. Every
// line is a stable reading the operator asked for.
class TSerialAxis_Long_PrintMode : public TSerialPrintLink
{
    Q_OBJECT
public:
    explicit TSerialAxis_Long_PrintMode(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int FrameLength = 16;
};
