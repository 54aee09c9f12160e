#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Names that can be one folder or file directly inside another on every system
// the program runs on. Configurations, language files and the folders of a
// device list are copied between Windows and Linux, so a name that either
// system cannot hold, or takes for something else (a drive, a device, a
// stream of another file, a name it silently shortens), is refused on both.
namespace PortableName {

// Why a name is refused; the rule is one table per kind in PortableName.cpp.
enum class Refusal {
    Empty,
    Character,  // a separator, ":", one of <>"|?*, or a control character
    Ending,     // a trailing dot or blank, which Windows drops (so "." and ".." too)
    DeviceName, // CON, PRN, AUX, NUL, COM0-9, LPT0-9 and the like, with any extension
};

// Nothing when name can be one entry of a folder on both systems.
std::optional<Refusal> refusal(QStringView name);

inline bool isPortable(QStringView name) {
    return !refusal(name).has_value();
}

// True when every step of path is a portable name, "." or "..": a relative
// path, or an absolute one whose root this system gives it ("/" or a drive
// "X:/" where the system has drives). A drive-relative "c:name" never passes.
bool isPortablePath(const QString &path);

} // namespace PortableName
