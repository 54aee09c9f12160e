// The values of the settings file as the program uses them after reading: the
// remembered configuration, the last IP address and the language name.
#include "FuzzCheck.h"
#include "base/SettingsFile.h"
#include "base/UComon.h"
#include "projects/ProjectFolders.h"
#include "updatewizard/AddressFields.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>

namespace {

bool directlyIn(const QString &folder, const QString &path) {
    // Both through QFileInfo, which puts the drive before a rooted path on Windows.
    return QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath();
}

// Start-up with the remembered name's folder present: what it makes active,
// New and Open would make active too.
void checkStartUp(const QString &name) {
    static const QTemporaryDir program;
    UComon state(program.path());
    const QDir projects(state.Projects_Folder);
    projects.mkpath(QStringLiteral("."));
    const bool made = UComon::isPlainFolderName(name) && projects.mkdir(name);
    state.Name_Project = name;
    state.settleActiveProject();
    if (state.hasActiveProject())
        FUZZ_CHECK(state.Name_Project == name && ProjectFolders::isSafeName(name));
    else
        FUZZ_CHECK(!made || !ProjectFolders::isSafeName(name));
    if (made)
        projects.rmdir(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SettingsValues values = SettingsFile::parse(bytes);
    static const UComon folders{QStringLiteral("/cfg")};

    checkStartUp(values.projectname);
    // A configuration name that passes the check names a folder directly in PROJECTS.
    if (UComon::isPlainFolderName(values.projectname))
        FUZZ_CHECK(directlyIn(folders.Projects_Folder, QDir(folders.Projects_Folder).filePath(values.projectname)));
    // So does a language name for its file in LANGUAGE.
    if (UComon::isPlainFolderName(values.language))
        FUZZ_CHECK(directlyIn(folders.Language_Folder,
                              QDir(folders.Language_Folder).filePath(values.language + QStringLiteral(".lng"))));

    // The wizard fills its four fields from an accepted address; they give it back.
    QString ip1, ip2, ip3, ip4;
    if (Valid_IP(values.ipaddress, ip1, ip2, ip3, ip4)) {
        for (const QString &part : {ip1, ip2, ip3, ip4}) {
            bool ok = false;
            const int value = part.toInt(&ok);
            FUZZ_CHECK(ok && value >= 0 && value <= 255);
        }
        QString again1, again2, again3, again4;
        FUZZ_CHECK(Valid_IP(joinAddress(ip1, ip2, ip3, ip4), again1, again2, again3, again4));
        FUZZ_CHECK(QStringList({again1, again2, again3, again4}) == QStringList({ip1, ip2, ip3, ip4}));
    }
    return 0;
}
