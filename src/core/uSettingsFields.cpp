/*
 * Moves option values between a QObject's properties and the settings file, driven by a table of
 * TSettingsField rows. ApplyDefaults and Copy walk every row, while Read and Write each handle one
 * keyed row and pick the file call by the property's type. WriteGroup writes the rows of one
 * group, and scrambled rows are decrypted on read and encrypted on write.
 */
#include "core/uSettingsFields.h"

#include "core/uEncryptStr.h"
#include "core/uIniXml.h"

#include <QMetaType>
#include <QObject>

namespace SettingsFields {
namespace {
int typeOf(const QObject &object, const char *property)
{
    // An unknown property or an invalid value gives type id 0, which Read handles in its text
    // branch.
    return object.property(property).metaType().id();
}
} // namespace

void ApplyDefaults(QObject &target, const TSettingsFields &fields)
{
    for (const TSettingsField &field : fields)
        if (field.Default.isValid())
            target.setProperty(field.Property, field.Default);
}

void Copy(QObject &target, const QObject &source, const TSettingsFields &fields)
{
    for (const TSettingsField &field : fields)
        target.setProperty(field.Property, source.property(field.Property));
}

void Read(QObject &target, TIniXml &ini, const QString &prefix, const TSettingsField &field)
{
    if (!field.Key)
        return;
    const QString key = prefix + QLatin1String(field.Key);
    const QString text = ini.ReadString(key);
    // An empty text counts as a missing key: Missing applies when set, else the property keeps its
    // value, and no typed read runs.
    if (text.isEmpty()) {
        if (field.Missing.isValid())
            target.setProperty(field.Property, field.Missing);
        return;
    }
    switch (typeOf(target, field.Property)) {
    case QMetaType::Bool:
        target.setProperty(field.Property, ini.ReadBool(key));
        break;
    case QMetaType::Int: {
        // Text that is no number counts as missing.
        const QVariant fallback = field.Missing.isValid() ? field.Missing : target.property(field.Property);
        target.setProperty(field.Property, ini.ReadInteger(key, fallback.toInt()));
        break;
    }
    case QMetaType::Double:
        target.setProperty(field.Property, ini.ReadFloat(key));
        break;
    default:
        target.setProperty(field.Property, field.Scrambled ? TEncryptStr::Decrypt(text) : text);
        break;
    }
}

bool Write(const QObject &source, TIniXml &ini, const QString &prefix, const TSettingsField &field)
{
    if (!field.Key)
        return true;
    const QString key = prefix + QLatin1String(field.Key);
    const QVariant value = source.property(field.Property);
    // Chosen by the value's own type, where Read asks the target property; both read the same
    // property, so a row is written and read back through the same typed call.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return ini.WriteBool(key, value.toBool());
    case QMetaType::Int:
        return ini.WriteInteger(key, value.toInt());
    case QMetaType::Double:
        return ini.WriteFloat(key, value.toDouble());
    default:
        return ini.WriteString(key, field.Scrambled ? TEncryptStr::Encrypt(value.toString()) : value.toString());
    }
}

bool WriteGroup(const QObject &source, TIniXml &ini, const QString &prefix, const TSettingsFields &fields, int group)
{
    bool ok = true;
    for (const TSettingsField &field : fields)
        if (field.Group == group)
            ok = Write(source, ini, prefix, field) && ok;
    return ok;
}

} // namespace SettingsFields
