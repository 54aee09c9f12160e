#pragma once

#include <QString>
#include <curl/curl.h>

// libcurl, loaded on first use. The configurator needs it only for the version
// check, and loading it with the program costs several megabytes of memory and
// time at every start.
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    QString error; // why it could not be loaded

    bool loaded() const { return easy_init != nullptr; }
    // Loads the library and runs its global initialisation once, on the first
    // call from any thread.
    static const CurlLibrary &get();
};
