#pragma once

#include <QString>
#include <optional>

struct ParGenSettings;

// The first rule of the Set Communication dialog that the settings break: the
// text-table index of its message and the text appended to it.
struct ParGenFault {
    int message = 0;
    QString suffix;
    bool operator==(const ParGenFault &) const = default;
};

// Checks the rules in their fixed order; nothing when all pass. A text that is
// not an integer text counts as -1 and so fails every rule.
std::optional<ParGenFault> checkParGen(const ParGenSettings &settings);
