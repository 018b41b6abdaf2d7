#pragma once

#include "scales/Transmission.h"

#include <memory>

class TScale;

// Owns the one indicator link of a window that drives a scale. Its constructor is the
// driver factory: it picks the driver from the scale's indicator type and connection
// kind and sets the link up from the scale's options and the catalogue. The window then
// sets OnData, calls Open and reads the link's fields in OnData.
//
// Transmission stays empty for the test scale, a missing scale, a type without a driver
// and a connection kind the type's driver does not serve; the window treats that as a
// scale without indicator link.
class TManagerScaleTransmission
{
public:
    explicit TManagerScaleTransmission(const TScale *scale);
    // Empties OnData first, so that no event reaches a window being destroyed, then
    // closes and frees the link.
    ~TManagerScaleTransmission();
    TManagerScaleTransmission(const TManagerScaleTransmission &) = delete;
    TManagerScaleTransmission &operator=(const TManagerScaleTransmission &) = delete;

    std::unique_ptr<TTransmission> Transmission;

    // The driver of a type for a connection kind (1 COM port, 2 TCP/IP), not set up;
    // nullptr when there is none.
    static std::unique_ptr<TTransmission> CreateDriver(int idMeasurer, int idMeasurerConnection);
    // Sets a new link up from the scale: port or host and port, precision, the serial
    // line, and from the catalogue the address and the alibi flag.
    static void SetUp(TTransmission &link, const TScale &scale);
};
