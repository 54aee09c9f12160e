#include "descriptors/ConfigurationCheck.h"

#include "base/CqError.h"
#include "base/IntegerText.h"
#include "comm/ParGenCheck.h"
#include "comm/ParGenDocument.h"
#include "comm/ParGenSettings.h"
#include "descriptors/ConverterEds.h"
#include "descriptors/UEds.h"
#include "editors/EditorGroups.h"
#include "editors/EditorRegistry.h"

#include <QDir>
#include <QFileInfo>

CheckOutcome checkOutcome(const std::function<CheckVerdict()> &check) {
    try {
        return {check()};
    } catch (const CqError &e) {
        return {e.message(), false};
    }
}

namespace {

// What a ParGen.xml that passes sets up but not every DeviceNet master takes.
QStringList parGenWarnings(const ParGenSettings &settings) {
    return deviceNetPollWarnings(integerTextOr(settings.NB_Input, -1), integerTextOr(settings.NB_Output, -1));
}

} // namespace

CheckVerdict checkParGenFile(const QString &path, const QStringList &texts, QStringList &warnings) {
    const std::optional<ParGenDocument> document = ParGenDocument::load(path);
    if (!document->rootIsParGen())
        return ParGenDocument::notParGenRoot();
    const ParGenSettings settings = ParGenSettings::fromDocument(*document);
    if (const auto fault = checkParGen(settings))
        return texts.value(fault->message) + fault->suffix;
    warnings = parGenWarnings(settings);
    return std::nullopt;
}

QStringList FileCheck::lines() const {
    QStringList out{line()};
    for (const QString &warning : warnings)
        out << fileName + QStringLiteral(": warning: ") + warning;
    return out;
}

namespace {

// What the EDS export refuses of a CANopen table that its own checks pass (an
// object read and written with different sizes): check says it too, so what
// check calls OK, the export writes.
CheckVerdict edsExportFault(const EditorDeclaration &declaration, const QDir &folder) {
    const bool pdo = declaration.fileName == EditorGroups::pdo().fileName;
    if (!pdo && declaration.fileName != EditorGroups::sdoServer().fileName)
        return std::nullopt;
    const QString path = folder.filePath(declaration.fileName);
    try {
        Eds::readInputs(pdo ? path : QString(), pdo ? QString() : path);
    } catch (const CqError &e) {
        // The check's line names the file already.
        QString message = e.message();
        const QString named = QDir::toNativeSeparators(path) + QStringLiteral(": ");
        if (message.startsWith(named))
            message.remove(0, named.size());
        return message;
    }
    return std::nullopt;
}

} // namespace

CheckVerdict checkConfiguredEditor(const EditorDeclaration &declaration, const QDir &folder, const QStringList &texts) {
    if (const CheckVerdict verdict = checkEditorFile(declaration, folder.path(), texts))
        return verdict;
    return edsExportFault(declaration, folder);
}

QString notCheckedWithoutParGen() {
    return QStringLiteral("not checked: it takes its data-area sizes from ParGen.xml, which could not be read");
}

FilePresence regularFilePresence(const QString &path) {
    return QFileInfo(path).isFile() ? FilePresence::Readable : FilePresence::Absent;
}

QList<FileCheck> checkConfigurationFiles(const QString &folder, const QStringList &texts, const PresenceOf &presence) {
    const QDir dir(folder);
    QList<FileCheck> checks;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    bool parGenUsable = true;
    switch (presence(parGen)) {
    case FilePresence::Absent:
        break;
    case FilePresence::Unreadable:
        parGenUsable = false;
        break;
    case FilePresence::Readable: {
        // Warnings follow the file's line and never make it fail.
        QStringList warnings;
        const CheckOutcome outcome = checkOutcome([&] { return checkParGenFile(parGen, texts, warnings); });
        checks << FileCheck{QStringLiteral("ParGen.xml"), outcome.verdict, warnings};
        parGenUsable = outcome.parsed;
        break;
    }
    }
    // Every editor, so an editor the registry gains is checked without a change here.
    for (const EditorDeclaration *declaration : EditorRegistry::all()) {
        if (presence(dir.filePath(declaration->fileName)) != FilePresence::Readable)
            continue;
        // A broken ParGen.xml has its own line; the editors that do not need it are still checked.
        const CheckVerdict verdict =
            !parGenUsable && declaration->readsParGen()
                ? CheckVerdict(notCheckedWithoutParGen())
                : checkOutcome([&] { return checkConfiguredEditor(*declaration, dir, texts); }).verdict;
        checks << FileCheck{declaration->fileName, verdict, {}};
    }
    return checks;
}
