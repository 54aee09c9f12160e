#pragma once

#include "comm/ParGenSettings.h"

#include <QString>
#include <QtGlobal>

// What the converter is, as its two controllers see it: written down once here
// and read by both electronic data sheets and the commissioning sheet.
//
// The vendor code and vendor name are INVENTED for this product: fictional,
// like the vendor lines of the GSD writer, and assigned to no real vendor. A
// controller's tool shows them but checks them against nothing.
namespace ConverterIdentity {

// Identity, shared by both sheets.
inline constexpr int VendorCode = 64311;                      // invented
inline const QString VendorName = QStringLiteral("Quellnet"); // invented
inline constexpr int ProductType = 12;
inline const QString ProductTypeText = QStringLiteral("Communications Adapter");
inline constexpr int ProductCode = 40311;
inline constexpr int MajorRevision = 1;
inline constexpr int MinorRevision = 1;
inline const QString ProductName = QStringLiteral("CQ40311 EtherNet/IP / DeviceNet Slave Converter");
// The name both identity objects carry, a short string of at most 32
// characters; controllers' tools cut or refuse a longer one.
inline const QString IdentityName = QStringLiteral("CQ40311 EtherNet/IP to DeviceNet");
inline const QString Catalog = QStringLiteral("GX40311");

// EtherNet/IP side: the converter is an adapter. The scanner's input comes from
// assembly 100 (target to originator), its output goes to assembly 150
// (originator to target); assembly 151 is the (empty) configuration.
namespace EtherNetIP {
inline constexpr int InputAssembly = 100;
inline constexpr int OutputAssembly = 150;
inline constexpr int ConfigAssembly = 151;
// The usual heartbeat instances of connections that send no output data.
inline constexpr int InputOnlyHeartbeat = 198;
inline constexpr int ListenOnlyHeartbeat = 199;
// Requested packet interval in microseconds. Faster than 10 ms gains nothing:
// the DeviceNet side renews its data no faster; slower than 3.2 s lets a broken
// connection go unnoticed too long.
inline constexpr quint32 RpiMinimum = 10000;
inline constexpr quint32 RpiMaximum = 3200000;
inline constexpr quint32 RpiDefault = 100000;
} // namespace EtherNetIP

// DeviceNet side: the converter is a slave with one polled I/O connection. What
// the EtherNet/IP scanner writes (its output bytes) is what the converter
// produces for the DeviceNet master (the master's input), and the reverse: the
// master's output bytes reach the scanner as its input.
namespace DeviceNet {
// The node addresses the converter takes are those the dialog admits.
inline constexpr int MaxNodeAddress = ParGenSettings::MaxNodeAddress;
// One buffer per direction serves both networks, so the polled connection
// names the EtherNet/IP side's assemblies: the master reads the scanner's
// output assembly and writes the scanner's input assembly.
inline constexpr int PollInputAssembly = EtherNetIP::OutputAssembly;
inline constexpr int PollOutputAssembly = EtherNetIP::InputAssembly;
// The largest poll size many DeviceNet masters accept per slave; the
// converter takes more, so a larger size is a warning, not a fault.
inline constexpr int PollSizeLimit = 255;
} // namespace DeviceNet

} // namespace ConverterIdentity
