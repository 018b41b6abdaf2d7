#pragma once

#include "core/uItemDbBase.h"
#include "scales/cItemScale.h"

#include <QList>

class TDbTransaction;
class TIniXml;

// Reads and writes scales: the shared half through SCALE_SELECT_LIST and
// SCALE_INSERT_UPDATE, the station half in the SCALES group of the settings file
// (SCALES/ID_<id>/<KEY>).
class TServiceScale
{
public:
    QString SettingsFileName;

    // Only with a database connection: replaces the list's scales (owned by owner)
    // with every stored scale.
    void LoadList(QList<TScale *> &list, QObject *owner = nullptr);
    // Only when the settings file exists: reads each scale's options. A key that is
    // missing (or empty) leaves the scale's value as created, except the serial-line
    // options (9600 baud, no flow control, no parity, 8 data bits, 1 stop bit) and the
    // component size (1).
    void LoadSettings(const QList<TScale *> &list);

    // The database half of one scale, when DbModified. With tx the write joins it, and
    // the new id, DbModified and (status 4) IsActive false reach the scale only after
    // the commit; without tx it commits at once.
    TResultRec InsertUpdate(TScale &scale, TDbTransaction *tx);
    // The station half of one scale into an open settings file (copies a newly chosen
    // ticket layout and logo into the data folder first).
    TResultRec SaveSettings(TScale &scale, TIniXml &ini);
    TResultRec SaveFormGeometry(TScale &scale);

    // The settings dialog's save: the database rows in one transaction, then (with the
    // ids the new scales got) the station options in one write of the settings file.
    // A failure leaves the scales as they were, so the save can be corrected and made
    // again. Without a database connection only the station options of stored scales
    // are written and the result says that the names and descriptions were not.
    TResultRec SaveList(const QList<TScale *> &list);

    static QString ScaleKey(int id, const char *key);
    // What SaveList reports when the database half could not be written.
    static QString NoDatabaseText();
};
