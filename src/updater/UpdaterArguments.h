#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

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
// configuration image. The address is four decimal octets 0-255 (leading zeros
// are decimal, never octal); the port is 1-65535.
UpdaterCommandLine parseUpdaterTokens(const QStringList &tokens);

// The arguments after the program name: "--no-window" may come first.
UpdaterCommandLine parseUpdaterArguments(QStringList arguments);

// The four words of the options, in step order.
QString stepWord(UpdateStep step);
