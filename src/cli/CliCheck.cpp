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

Verdict checkEditorFile(const EditorDeclaration &declaration, const QDir &folder, const QStringList &texts) {
    // A byte map is checked with its frame file, as its window's OK does.
    if (declaration.body == EditorBodyKind::ByteMap)
        return checkByteMapFolder(RawCan::byteMapDirection(declaration), folder.path(), texts);
    const QList<qint32> sizes = readDataAreaSizes(folder.filePath(QStringLiteral("ParGen.xml")), declaration.dataAreas);
    EditorFile file(declaration.format);
    resetEditor(declaration, file, sizes);
    file.load(folder.filePath(declaration.fileName));
    if (const auto failure = validateEditor(declaration, file, sizes))
        return failureText(texts, *failure);
    return std::nullopt;
}

// Prints the file's line; true when it passed.
bool report(CliContext &c, const QString &fileName, const std::function<Verdict()> &check) {
    Verdict verdict;
    try {
        verdict = check();
    } catch (const CqError &e) {
        verdict = e.message();
    }
    c.out << fileName << ": " << verdict.value_or(QStringLiteral("OK")) << "\n";
    return !verdict;
}

bool isFile(const QString &path) {
    return QFileInfo(path).isFile();
}

} // namespace

int runCheck(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUsage;
    const QDir dir(folder);
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    bool allPass = true;
    if (isFile(parGen))
        allPass &= report(c, QStringLiteral("ParGen.xml"), [&] { return checkParGenFile(parGen, c.texts); });
    // Every built editor, so an editor the registry gains is checked without a change here.
    for (const EditorDeclaration *declaration : EditorRegistry::built()) {
        const QString path = dir.filePath(declaration->fileName);
        if (declaration->fileName.isEmpty() || !isFile(path))
            continue;
        allPass &= report(c, declaration->fileName, [&] { return checkEditorFile(*declaration, dir, c.texts); });
    }
    return allPass ? ExitOk : ExitFailed;
}
