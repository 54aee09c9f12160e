#pragma once

#include "base/UComon.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The settings file Velmoran.xml beside the program.
struct SettingsValues {
    QString projectname;
    QString ipaddress = UComon::Default_IP_Address;
    QString language = UComon::Default_Language;
    bool enable_internet = false;
    bool enable_update = false;
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;

    bool operator==(const SettingsValues &) const = default;
};

namespace SettingsFile {

// Reads the values; a missing element gives its default, and bytes that are not
// well-formed XML (or beyond the bounds of XmlLimits) give all defaults, as if
// the file were missing.
SettingsValues parse(const QByteArray &bytes);
// The file's bytes: UTF-8, no declaration, no layout whitespace. Throws CqError
// when parse could not give the values back (a control character, or a
// document beyond the reader's bounds).
QByteArray serialize(const SettingsValues &values);

SettingsValues fromState(const UComon &state);
void toState(const SettingsValues &values, UComon &state);

// Loads the settings file of the program folder into the state (defaults when
// it is missing or unreadable).
void load(UComon &state);
// Writes the state to the settings file; throws CqError when it cannot be saved.
void save(const UComon &state);
// The same bytes onto an open device; throws CqError when it takes less than all.
void save(const UComon &state, QIODevice &device, const QString &nameForMessage);

} // namespace SettingsFile
