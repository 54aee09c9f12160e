// Times cq40311-cli export-eip-eds, export-dnet-eds and report on a configuration
// with the largest sizes (455 and 455 bytes), as whole processes the way a script
// runs them, and the core's part of each inside this process. Run by hand.
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "descriptors/ConverterExports.h"
#include "image/USaveBincc.h"
#include "lang/DefaultTexts.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each command gets 30 samples of each kind. With an even count, median() takes the upper of the
// two middle values, here index 15 of the sorted samples.
constexpr int kRuns = 30;

// Takes a copy, so the caller's samples keep their run order. v must not be empty, because index 0
// would then be read past the end.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char *what, const std::vector<double> &ms) {
    std::printf("%-32s median %7.2f ms, max %7.2f ms (%d runs)\n", what, median(ms),
                *std::max_element(ms.begin(), ms.end()), int(ms.size()));
}

} // namespace

int main() {
    QTemporaryDir dir;
    UComon state(dir.path());
    // Folder_Project is assigned before Set_Files() runs, and File_ParGen is only used after it.
    // Keep this order when changing the setup.
    state.Folder_Project = QDir(dir.path()).filePath(QStringLiteral("Line3"));
    QDir().mkpath(state.Folder_Project + QStringLiteral("/bin"));
    state.Set_Files();
    state.Text_Table = defaultTexts();
    ParGenSettings s = ParGenSettings::dialogDefaults();
    s.IP = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("20")};
    s.ID_DEV = QStringLiteral("12");
    s.BAUDRATE = 1;
    ParGenFile::write(state.File_ParGen, s);
    // The image is compiled and written once, outside the timing, so the samples cover only the
    // exports.
    USaveBincc bin(state);
    bin.Compile_Configuration();
    bin.Write_Configuration_Image();

    const struct {
        const char *command;
        ConverterExport kind;
    } commands[] = {{"export-eip-eds", ConverterExport::EtherNetIpEds},
                    {"export-dnet-eds", ConverterExport::DeviceNetEds},
                    {"report", ConverterExport::CommissioningSheet}};
    for (const auto &c : commands) {
        std::vector<double> core;
        std::vector<double> process;
        const QString target = QDir(dir.path()).filePath(QLatin1String(c.command));
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            // The core sample covers building the bytes and writing the file, the same result the
            // tool is asked for below.
            writeFileAtomically(target, converterExportBytes(c.kind, state, QDateTime::currentDateTime()));
            core.push_back(double(t.nsecsElapsed()) / 1e6);
            QProcess cli;
            // Restarted after the QProcess object is built, so the sample runs from the launch to
            // the end of the process.
            t.restart();
            // The core step has just written to the same target, hence --force. QStringLiteral
            // needs CQ_CLI_PATH to be a string literal set by the build.
            cli.start(QStringLiteral(CQ_CLI_PATH),
                      {QLatin1String(c.command), state.Folder_Project, target, QStringLiteral("--force")});
            // waitForFinished() is also false when the program could not start or ran past 10 s.
            // One failed run ends the benchmark, though lines of earlier commands are already
            // printed.
            if (!cli.waitForFinished(10000) || cli.exitCode() != 0) {
                std::printf("%s failed: %s\n", c.command, cli.readAllStandardError().constData());
                return 1;
            }
            process.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        report((std::string(c.command) + " (core, in process)").c_str(), core);
        report((std::string("cq40311-cli ") + c.command).c_str(), process);
    }
    return 0;
}
