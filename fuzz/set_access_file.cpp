// The Set Access editor file, read by its editor and by the Advanced Functions
// panel for the poll descriptions.
#include "EditorFileTarget.h"
#include "base/UComon.h"
#include "lang/ULanguage.h"
#include "options/AdvanceCommands.h"
#include "options/AdvanceSetup.h"

namespace {

const UComon &texts() {
    static const UComon state = [] {
        UComon s{QString()};
        Load_Default_Texts(s);
        return s;
    }();
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzEditorFile("TFSetAccess", data, size);
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const QStringList polls = AdvanceSetup::pollDescriptions(bytes, QStringLiteral("Modbus_Access.xml"), texts());
        FUZZ_CHECK(polls.size() <= AdvanceCommands::Polls);
    } catch (const CqError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
    return 0;
}
