#pragma once

#include <optional>

// What one look at the received bytes found, as a parser hands it back. A parser knows
// only its bytes; the link applies the reading (TTransmission::ApplyReading), so the
// rules that tie the flags to the values are kept in one place:
// - an out-of-range reading is neither stable nor valid;
// - a weight that is not a finite number is not valid;
// - a reading judged stable by time (StableAfterMs) gets its Stable from the link's
//   change tracking.
// Fields left empty keep the link's current value.
struct TIndicatorReading
{
    enum class Outcome {
        Incomplete,   // no complete frame yet: the bytes wait for the rest
        Frame,        // a complete frame: apply it, the link is online, OnData fires
        Acknowledged, // a reply to a command without a weight: online, OnData fires
    };
    // What the link does with Net, Gross and Tare when the frame's number is unreadable.
    enum class OnUnreadable { ClearValues, KeepValues };

    Outcome Result = Outcome::Incomplete;
    std::optional<bool> Overload;
    std::optional<bool> Stable;
    std::optional<int> ValueKind;
    std::optional<double> Net;
    std::optional<double> Gross;
    std::optional<double> Tare;
    std::optional<bool> DataValid;
    bool ClearValues = false;
    std::optional<int> AlibiNbr;
    // > 0: stable once neither Gross nor Net changed for more than this many ms.
    int StableAfterMs = 0;

    bool Handled() const { return Result != Outcome::Incomplete; }

    static TIndicatorReading Incomplete() { return {}; }
    static TIndicatorReading Acknowledged()
    {
        TIndicatorReading r;
        r.Result = Outcome::Acknowledged;
        return r;
    }
    // An empty frame that the parser fills.
    static TIndicatorReading Frame()
    {
        TIndicatorReading r;
        r.Result = Outcome::Frame;
        return r;
    }
    // The indicator shows out of range; the values stay as they were.
    static TIndicatorReading OutOfRange()
    {
        TIndicatorReading r = Frame();
        r.Overload = true;
        return r;
    }

    // One displayed value: Net and Gross take it, no tare, valid.
    TIndicatorReading &SetWeight(double value)
    {
        return SetWeights(value, value, 0);
    }
    TIndicatorReading &SetWeights(double net, double gross, double tare)
    {
        Net = net;
        Gross = gross;
        Tare = tare;
        DataValid = true;
        return *this;
    }
    // The frame's number did not convert.
    TIndicatorReading &SetUnreadable(OnUnreadable values)
    {
        Net.reset();
        Gross.reset();
        Tare.reset();
        DataValid = false;
        ClearValues = values == OnUnreadable::ClearValues;
        return *this;
    }
};
