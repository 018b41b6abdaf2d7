#pragma once

#include "core/uItemDbBase.h"

// The item that a number typed on the panel stands for: a dictionary item (data type
// 16) or an element (21).
class TItemLCD : public TItemDBBase
{
    Q_OBJECT
public:
    explicit TItemLCD(QObject *parent = nullptr);

    bool IsActive = false;
    int Number = 0;
    int DataType = 0;

    // Back to an empty item: base fields, IsActive, Number and DataType.
    void Clear();
};

// The result the panel shows after a weighing step. IdWeighing is the code of the
// save: at least 1 when the weighing was stored.
class TWeighingLCD
{
public:
    int IdWeighing = 0;
    double ValueNet = 0;
    double ValueGross = 0;
    double ValueTare = 0;

    void Clear() { *this = TWeighingLCD(); }
    void CopyFrom(const TWeighingLCD &source) { *this = source; }
};
