#pragma once

#include "FuzzCheck.h"
#include "app/CqError.h"
#include "editors/EditorFile.h"
#include "editors/ModbusAccess.h"

#include <cstdint>

// An access editor file loaded as the editor loads it, its rows validated, and
// saved; what is saved must load back without error and save the same again.
template <ModbusAccess::Variant variant> void fuzzAccessFile(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("Access.xml");
    // The editor keeps its tables for the whole run and empties them before a
    // load, so the fuzzer does the same (and saves building 13,000 cells a run).
    static EditorFile file(ModbusAccess::format(variant));
    static EditorFile again(ModbusAccess::format(variant));
    file.clear();
    try {
        file.loadBytes(bytes, name);
    } catch (const CqError &e) {
        // The general error display shows this text; it must say something.
        FUZZ_CHECK(!e.message().isEmpty());
    }
    const ModbusAccess::Bounds bounds;
    ModbusAccess::applyPositionLists(file, variant, bounds);
    ModbusAccess::validate(file, variant, bounds);

    const QByteArray saved = file.toBytes();
    again.clear();
    try {
        again.loadBytes(saved, name);
    } catch (const CqError &e) {
        std::fprintf(stderr, "a saved file does not load: %s\n", e.what());
        std::abort();
    }
    FUZZ_CHECK(again.toBytes() == saved);
}
