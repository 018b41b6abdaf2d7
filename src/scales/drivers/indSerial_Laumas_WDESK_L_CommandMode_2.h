#pragma once

#include "scales/drivers/uLaumasFrames.h"

// Laumas WDESK-L over its ASCII interface, device 01: asks for the decimals, then for
// the weight until a net reading sends it back to the decimals. Stable once the weight
// held for more than 3000 ms.
class TSerial_Laumas_WDESK_L_CommandMode_2 : public TSerialRequestLink
{
    Q_OBJECT
    Q_PROPERTY(int ReadPhase MEMBER ReadPhase)
public:
    explicit TSerial_Laumas_WDESK_L_CommandMode_2(QObject *parent = nullptr);

    // 0: the next request reads the decimals; 1 or 2: the weight.
    int ReadPhase = 0;

    bool Open() override;
    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int ShortReply = 9;
    static constexpr int WeightReply = 14;

protected:
    QByteArray NextRequest() override;

private:
    bool readsWeight() const { return ReadPhase == 1 || ReadPhase == 2; }
};
