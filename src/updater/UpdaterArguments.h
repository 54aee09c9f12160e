#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The converter's TFTP update port.
constexpr quint16 Update_Port = 2007;

// One step of an update, in the order they run.
enum class UpdateStep { FirmwareWrite, FirmwareRead, ConfigurationWrite, ConfigurationRead };
constexpr int Update_Step_Count = 4;

// What the configurator asks for: the converter's address and update port, the
// four steps wanted, and the two local images.
struct UpdaterRequest {
    quint32 address = 0; // network order of the octets, first octet highest
    quint16 port = 0;
    std::array<bool, Update_Step_Count> steps{};
    QString firmwareImage;
    QString configurationImage;

    bool wants(UpdateStep step) const { return steps[size_t(step)]; }
};

// A parsed command line: a request, or the reason it is not one.
struct UpdaterCommandLine {
    bool window = true;
    std::optional<UpdaterRequest> request;
    QString error;
};

// The eight tokens: address, port, FW|NO, FR|NO, PW|NO, PR|NO, firmware image,
// configuration image. The address is one converter's (ConverterAddress:
// leading zeros are decimal, never octal); the port is 1-65535; a firmware
// image for FW or FR must pass firmwareImageFault.
UpdaterCommandLine parseUpdaterTokens(const QStringList &tokens);

// The arguments after the program name: "--no-window" may come first.
UpdaterCommandLine parseUpdaterArguments(QStringList arguments);

// Why a firmware image that is there must not be sent: empty, or larger than an
// image may be. Checked before anything is sent; a missing file is the run's to report.
std::optional<QString> firmwareImageFault(const QString &path);

// The four words of the options, in step order.
QString stepWord(UpdateStep step);
