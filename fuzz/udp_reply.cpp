// A datagram received by the Advanced Functions panel, decoded for every
// command it could be taken to answer.
#include "FuzzCheck.h"
#include "options/AdvanceCommands.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace AdvanceCommands;
    const QByteArray datagram(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (int lastCmd = -1; lastCmd <= 7; ++lastCmd) {
        const Reply reply = decodeReply(lastCmd, datagram);
        // The window writes one grid row per poll; a reply never reaches past them.
        FUZZ_CHECK(reply.disabled.size() <= Polls);
        FUZZ_CHECK(reply.counters.size() <= Polls);
        FUZZ_CHECK(reply.kind != Reply::Status || !reply.disabled.isEmpty());
    }
    return 0;
}
