#pragma once

#include "updater/UpdaterArguments.h"

#include <QString>
#include <QtGlobal>

class UComon;

// What the external updater is asked to do, one flag per option box of the wizard.
struct UpdateOptions {
    bool firmware = true;
    bool readFirmware = true;
    bool configuration = true;
    bool readConfiguration = true;
};

// The updater's command line: address, update port, four option words ("NO" for an
// option that is off), then the quoted firmware and configuration image paths.
QString updaterParameters(const QString &address, const UpdateOptions &options, const QString &firmwareImage,
                          const QString &configurationImage);

// The updater program in the program folder.
QString updaterProgramPath(const UComon &state);
// The firmware image in MASTER, which this program never produces.
QString firmwareImagePath(const UComon &state);
