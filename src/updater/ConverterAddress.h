#pragma once

#include <QString>
#include <optional>

// The address of one converter: four decimal octets 0-255 by the echo test's
// rule, and none that reaches no host or many (0.0.0.0, the broadcast address,
// multicast 224.0.0.0/4, reserved 240.0.0.0/4): a write sent to a group would
// reach every converter of the segment that listens. The updater, the
// command-line tool and the device lists take an address only through here.
struct ConverterAddress {
    std::optional<quint32> address; // first octet highest
    QString error;                  // why the text is not one converter's address

    static ConverterAddress parse(const QString &text);
};
