#pragma once

#include <QString>

// One row of the recommended indicator settings shown on the scale settings page.
class TItemMeasurerSetting
{
public:
    TItemMeasurerSetting(QString parameter, QString value)
        : Parameter(std::move(parameter)), Value(std::move(value))
    {
    }

    QString Parameter;
    QString Value;
};
