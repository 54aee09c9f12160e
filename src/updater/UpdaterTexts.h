#pragma once

#include "updater/UpdaterRun.h"

#include <QString>
#include <array>

class UComon;

// What the updater's window says, in the language the configurator last stored
// beside the program. The console lines and the result line stay as the run
// words them: scripts read those.
struct UpdaterTexts {
    QString description;
    std::array<QString, Update_Step_Count> steps;
    // By StepState: waiting, running, done, skipped, failed (an interrupted step reads failed).
    std::array<QString, size_t(StepState::Failed) + 1> states;
    QString notRun;
    QString close;
    QString bytes;

    // The texts of the text table (English where a language file leaves them).
    static UpdaterTexts fromTable(const UComon &state);
    static UpdaterTexts english();
    // The language named in the settings file of the program folder, from its
    // LANGUAGE folder, as the configurator loads it.
    static UpdaterTexts ofProgramFolder(const QString &programFolder);

    // A step's outcome; a skip after a failed step reads "not run".
    QString stateWord(StepState state, bool afterFailure) const;
};
