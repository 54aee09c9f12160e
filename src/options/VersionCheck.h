#pragma once

#include <QString>

class IHttpClient;

// The online version check: which version the maker's server names, and
// whether it is newer than this build.
class VersionCheck {
public:
    // The version number in a text such as "VER. 1.002" (1002), or -1.
    static int Conv_Version(const QString &Ver_str);
    // True when the server's reply names a version newer than current.
    static bool isNewer(const QString &reply, const QString &current);
    // Asks the server at site (scheme and host) for the newest version; any
    // failure counts as "not newer" and is not reported.
    static bool Check_Version(IHttpClient *http, const QString &site);

    static QString requestUrl(const QString &site);
    static QString downloadUrl(const QString &site);
    // A link label's content: one anchor to target showing text.
    static QString announcement(const QString &text, const QString &target);
};
