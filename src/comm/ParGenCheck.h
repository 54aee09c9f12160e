#pragma once

#include <QString>
#include <optional>

struct ParGenSettings;

// The entry a rule checks: an octet of the address, mask or gateway, or one
// of the single fields.
enum class ParGenEntry { Address, Mask, Gateway, Port, InputBytes, OutputBytes, NodeAddress };

// The first rule of the Set Communication dialog that the settings break: the
// text-table index of its message, the text appended to it and the entry at
// fault (octet 0..3 of an address entry), so the dialog can focus it.
struct ParGenFault {
    int message = 0;
    QString suffix;
    ParGenEntry entry = ParGenEntry::Address;
    int octet = 0;
    bool operator==(const ParGenFault &) const = default;
};

// Checks the rules in their fixed order; nothing when all pass. A text that is
// not an integer text counts as -1 and so fails every rule.
std::optional<ParGenFault> checkParGen(const ParGenSettings &settings);
