/*
 * Loads libcurl at run time and hands out one table of its functions. The first get() fills the
 * table through load(), which resolves the symbols and runs the global initialisation. Failure
 * leaves a reason in error and a null easy_init, which is what loaded() tests.
 */
#include "platform/CurlLibrary.h"

#include <QLibrary>

namespace {

template <typename F> bool resolve(QLibrary &library, const char *name, F &f) {
    f = reinterpret_cast<F>(library.resolve(name));
    return f != nullptr;
}

CurlLibrary load() {
    CurlLibrary c;
    // The library stays loaded until the process ends.
    QLibrary library(QStringLiteral("curl"), 4);
    decltype(&curl_global_init) globalInit = nullptr;
    const bool all =
        library.load() && resolve(library, "curl_global_init", globalInit) &&
        resolve(library, "curl_easy_setopt", c.easy_setopt) && resolve(library, "curl_easy_perform", c.easy_perform) &&
        resolve(library, "curl_easy_getinfo", c.easy_getinfo) &&
        resolve(library, "curl_easy_cleanup", c.easy_cleanup) &&
        resolve(library, "curl_easy_strerror", c.easy_strerror) &&
        resolve(library, "curl_slist_append", c.slist_append) &&
        resolve(library, "curl_slist_free_all", c.slist_free_all) && resolve(library, "curl_easy_init", c.easy_init);
    // The short circuit matters: globalInit is still null when a symbol is missing.
    if (!all || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        c.error = QStringLiteral("libcurl cannot be loaded: %1").arg(library.errorString());
        // Other pointers may be set even after a failure, so this one alone marks the table
        // unusable.
        c.easy_init = nullptr;
    }
    return c;
}

} // namespace

const CurlLibrary &CurlLibrary::get() {
    static const CurlLibrary library = load();
    return library;
}
