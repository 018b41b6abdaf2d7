#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QObject;
class TIniXml;

// One option that an object keeps in the settings file, described once: the group whose
// modified flag a change sets, its key, the property that holds it, its default and what
// a missing key gives. Defaults, copies, loads and saves walk these rows, so a new option
// is a new row (and its property) and is never forgotten by one of them.
struct TSettingsField
{
    // The owner's group number; NoGroup for values that no flag follows.
    static constexpr int NoGroup = -1;

    int Group = NoGroup;
    // Below the owner's prefix ("DATABASE/PATH", or "ID_MEASURER" below "SCALES/ID_3/");
    // nullptr for values that are never stored.
    const char *Key = nullptr;
    // The property that reads and writes the value, through the owner's setters.
    const char *Property = nullptr;
    // The value of a new object; invalid when the owner computes it.
    QVariant Default;
    // What a missing or empty key gives; invalid: the value stays as it is.
    QVariant Missing;
    // Kept scrambled in the file (database credentials).
    bool Scrambled = false;
};

using TSettingsFields = QList<TSettingsField>;

namespace SettingsFields {

// Gives every row with a default its default.
void ApplyDefaults(QObject &target, const TSettingsFields &fields);
// Copies every row's value from source to target.
void Copy(QObject &target, const QObject &source, const TSettingsFields &fields);
// Reads one row's key into the target; rows without a key are left alone.
void Read(QObject &target, TIniXml &ini, const QString &prefix, const TSettingsField &field);
// Writes one row's value; false when the file refused it. Rows without a key are skipped.
bool Write(const QObject &source, TIniXml &ini, const QString &prefix, const TSettingsField &field);
// Writes every keyed row of a group in table order; false when any write failed.
bool WriteGroup(const QObject &source, TIniXml &ini, const QString &prefix, const TSettingsFields &fields,
                int group);

} // namespace SettingsFields
