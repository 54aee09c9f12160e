#include "updater/UpdaterTexts.h"

#include "base/SettingsFile.h"
#include "base/UComon.h"
#include "lang/ULanguage.h"

namespace {

// The updater's block of the text table.
constexpr int Description_Text = 1750;
constexpr int First_Step_Text = 1751;
constexpr int First_State_Text = 1755;
constexpr int Not_Run_Text = 1760;
constexpr int Close_Text = 1761;
constexpr int Bytes_Text = 1762;

} // namespace

UpdaterTexts UpdaterTexts::fromTable(const UComon &state) {
    UpdaterTexts t;
    t.description = state.T(Description_Text);
    for (int i = 0; i < Update_Step_Count; ++i)
        t.steps[size_t(i)] = state.T(First_Step_Text + i);
    for (size_t i = 0; i < t.states.size(); ++i)
        t.states[i] = state.T(First_State_Text + int(i));
    t.notRun = state.T(Not_Run_Text);
    t.close = state.T(Close_Text);
    t.bytes = state.T(Bytes_Text);
    return t;
}

UpdaterTexts UpdaterTexts::english() {
    UComon state{QString()};
    Load_Default_Texts(state);
    return fromTable(state);
}

UpdaterTexts UpdaterTexts::ofProgramFolder(const QString &programFolder) {
    UComon state(programFolder);
    SettingsFile::load(state);
    Load_Language(state);
    return fromTable(state);
}

QString UpdaterTexts::stateWord(StepState state, bool afterFailure) const {
    if (state == StepState::Skipped && afterFailure)
        return notRun;
    // Only the command-line tool stops a run; should such a step show, it reads as it is drawn, failed.
    if (state == StepState::Interrupted)
        return states[size_t(StepState::Failed)];
    return states[size_t(state)];
}
