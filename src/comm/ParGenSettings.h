#pragma once

#include "base/ParGenNames.h"

#include <QString>
#include <QStringList>
#include <array>

class ParGenDocument;

// What the Set Communication dialog shows and saves: the edit boxes' texts as
// typed, the gateway check box and the index of the chosen baud rate.
struct ParGenSettings {
    static constexpr int FixedPort = 44818;
    static constexpr int MaxBytes = 455;
    // The DeviceNet node address (MAC ID) of the converter: 0 to this.
    static constexpr int MaxNodeAddress = 63;
    static constexpr int NoBaudRate = -1;
    // Items of the baud-rate list, by index.
    static inline const QStringList BaudRates = {QStringLiteral("125K"), QStringLiteral("250K"),
                                                 QStringLiteral("500K")};

    std::array<QString, 4> IP;
    std::array<QString, 4> SM;
    std::array<QString, 4> GAT;
    bool EN_GAT = false;
    QString PORT;
    QString NB_Input;
    QString NB_Output;
    QString ID_DEV;
    int BAUDRATE = 2; // -1 when no item is selected

    // What the dialog shows for a configuration without a file.
    static ParGenSettings dialogDefaults();
    // What the dialog's controls hold before any file was read.
    static ParGenSettings creationValues();
    // The dialog's loading rules: each element's text unchanged, its default
    // when missing; the gateway only for exactly "1"; the port always 44818;
    // the baud-rate index from the integer text (2 when not one), none when
    // outside the list.
    static ParGenSettings fromDocument(const ParGenDocument &document);

    // The eighteen element texts in file order.
    QStringList texts() const;

    bool operator==(const ParGenSettings &) const = default;
};
