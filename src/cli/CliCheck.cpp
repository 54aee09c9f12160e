#include "cli/Cli.h"

#include "base/CqError.h"
#include "comm/ParGenCheck.h"
#include "comm/ParGenDocument.h"
#include "comm/ParGenSettings.h"
#include "editors/ByteMap.h"
#include "editors/DataAreas.h"
#include "editors/EditorFile.h"
#include "editors/EditorRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// The first failure of a file as its window shows it; nothing when it passes.
using Verdict = std::optional<QString>;

Verdict checkParGenFile(const QString &path, const QStringList &texts) {
    const std::optional<ParGenDocument> document = ParGenDocument::load(path);
    const auto fault = checkParGen(ParGenSettings::fromDocument(*document));
    if (!fault)
        return std::nullopt;
    return texts.value(fault->message) + fault->suffix;
}

// Editors whose rows are bounded by the data-area sizes in ParGen.xml.
bool dependsOnParGen(const EditorDeclaration &declaration) {
    return declaration.body == EditorBodyKind::ByteMap || !declaration.dataAreas.isEmpty();
}

Verdict checkEditorFile(const EditorDeclaration &declaration, const QDir &folder, const QStringList &texts) {
    // A byte map is checked with its frame file, as its window's OK does.
    if (declaration.body == EditorBodyKind::ByteMap)
        return checkByteMapFolder(RawCan::byteMapDirection(declaration), folder.path(), texts);
    const QList<qint32> sizes =
        dependsOnParGen(declaration)
            ? readDataAreaSizes(folder.filePath(QStringLiteral("ParGen.xml")), declaration.dataAreas)
            : QList<qint32>();
    EditorFile file(declaration.format);
    resetEditor(declaration, file, sizes);
    file.load(folder.filePath(declaration.fileName));
    if (const auto failure = validateEditor(declaration, file, sizes))
        return failureText(texts, *failure);
    return std::nullopt;
}

// A check's verdict; a file its reader refuses fails with the reader's message.
struct Outcome {
    Verdict verdict;
    bool parsed = true;
};

Outcome outcomeOf(const std::function<Verdict()> &check) {
    try {
        return {check()};
    } catch (const CqError &e) {
        return {e.message(), false};
    }
}

// Prints the file's line; true when it passed.
bool report(CliContext &c, const QString &fileName, const Verdict &verdict) {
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
        const Outcome outcome = outcomeOf([&] { return checkParGenFile(parGen, c.texts); });
        note(report(c, QStringLiteral("ParGen.xml"), outcome.verdict));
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
        const Verdict verdict =
            !parGenUsable && dependsOnParGen(*declaration)
                ? Verdict(QStringLiteral("not checked: it takes its data-area sizes from ParGen.xml, which could "
                                         "not be read"))
                : outcomeOf([&] { return checkEditorFile(*declaration, dir, c.texts); }).verdict;
        note(report(c, declaration->fileName, verdict));
    }
    return result;
}
