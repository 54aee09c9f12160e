// The Modbus TCP master access editor file.
#include "EditorFileTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzAccessFile<ModbusAccess::Variant::TcpMaster>(data, size);
    return 0;
}
