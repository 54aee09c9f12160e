#include "cli/Cli.h"

#include "descriptors/ConfigurationCheck.h"
#include "editors/EditorRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// Prints the file's line; true when it passed.
bool report(CliContext &c, const QString &fileName, const CheckVerdict &verdict) {
    c.out << fileName << ": " << verdict.value_or(QStringLiteral("OK")) << "\n";
    return !verdict;
}

} // namespace

int runCheck(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUnreadable;
    const QDir dir(folder);
    // A file that cannot be read at all decides the exit code; the others are still checked.
    int result = ExitOk;
    const auto note = [&](bool pass) { result = pass ? result : std::max<int>(result, ExitFailed); };

    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    bool parGenUsable = readableInput(c, parGen, false);
    if (!parGenUsable) {
        result = ExitUnreadable;
    } else if (QFileInfo::exists(parGen)) {
        const CheckOutcome outcome = checkOutcome([&] { return checkParGenFile(parGen, c.texts); });
        // Warnings follow the file's line and never change the exit code.
        const FileCheck check{QStringLiteral("ParGen.xml"), outcome.verdict,
                              outcome.parsed && !outcome.verdict ? parGenWarnings(parGen) : QStringList()};
        for (const QString &line : check.lines())
            c.out << line << "\n";
        note(!check.failure);
        parGenUsable = outcome.parsed;
    }
    // Every built editor, so an editor the registry gains is checked without a change here.
    for (const EditorDeclaration *declaration : EditorRegistry::built()) {
        const QString path = dir.filePath(declaration->fileName);
        if (declaration->fileName.isEmpty() || !QFileInfo::exists(path))
            continue;
        if (!readableInput(c, path)) {
            result = ExitUnreadable;
            continue;
        }
        // A broken ParGen.xml has its own line; the editors that do not need it are still checked.
        const CheckVerdict verdict =
            !parGenUsable && dependsOnParGen(*declaration)
                ? CheckVerdict(notCheckedWithoutParGen())
                : checkOutcome([&] { return checkEditorFile(*declaration, dir, c.texts); }).verdict;
        note(report(c, declaration->fileName, verdict));
    }
    return result;
}
