// The updater's command line, split back into arguments as the program starter
// does. Input: a configuration name. For every name New accepts, the line splits
// into exactly eight tokens and the image path arrives whole.
#include "FuzzCheck.h"
#include "base/UComon.h"
#include "image/USaveBincc.h"
#include "platform/StartProgram.h"
#include "projects/ProjectFolders.h"
#include "updatewizard/UpdaterCommand.h"

#include <QDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The splitter itself takes anything.
    StartProgram::splitParameters(name);
    if (!ProjectFolders::isSafeName(name))
        return 0;
    UComon state(QStringLiteral("/cfg dir"));
    state.setActiveProject(name);
    const UpdateOptions options{size % 2 == 0, size % 3 == 0, size % 5 == 0, size % 7 == 0};
    const QString line = updaterParameters(QStringLiteral("192.168.2.205"), options, firmwareImagePath(state),
                                           USaveBincc::imagePath(state));
    const QStringList tokens = StartProgram::splitParameters(line);
    FUZZ_CHECK(tokens.size() == 8);
    FUZZ_CHECK(tokens.at(0) == QLatin1String("192.168.2.205") && tokens.at(1) == QLatin1String("2007"));
    // The paths go out in the system's own form.
    FUZZ_CHECK(tokens.at(6) == QDir::toNativeSeparators(firmwareImagePath(state)));
    FUZZ_CHECK(tokens.at(7) == QDir::toNativeSeparators(USaveBincc::imagePath(state)));
    return 0;
}
