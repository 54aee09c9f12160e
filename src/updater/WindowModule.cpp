// The window half of the updater, built as a module the program loads on demand.
#include "updater/WindowModule.h"

#include "updater/UpdaterRun.h"
#include "updater/UpdaterWindow.h"

#include <QApplication>

extern "C" Q_DECL_EXPORT int cq_run_updater_window(int &argc, char **argv, const UpdaterCommandLine &line) {
    QApplication app(argc, argv);
    // In the configurator's language: it wrote its settings beside this program.
    UpdaterWindow window(UpdaterTexts::ofProgramFolder(QCoreApplication::applicationDirPath()));
    window.show();
    if (line.request) {
        const UpdaterRequest request = *line.request;
        window.start([request](IUpdateReport &report) { return runUpdate(request, report); });
    } else {
        for (int i = 0; i < Update_Step_Count; ++i)
            window.showStep(UpdateStep(i), StepState::Skipped);
        window.showResult({UpdateResult::Code::BadCommandLine, line.error});
    }
    app.exec();
    return int(window.result().code);
}

// dlsym() checks no types, so a changed signature has to fail here.
static_assert(std::is_same_v<decltype(cq_run_updater_window), RunUpdaterWindow>);
