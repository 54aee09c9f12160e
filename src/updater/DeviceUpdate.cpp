/*
 * Takes one converter through compiling, an optional echo test and the transfers, and stops at the
 * first phase that fails or is cancelled. The image is compiled first, so a configuration that
 * does not compile sends nothing. UpdaterRun reports to a StepLog, which passes each report on to
 * the caller's listener and supplies the step entries of the outcome. Reading an image back is a
 * separate path, with its own size limit and a single retry.
 */
#include "updater/DeviceUpdate.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "image/USaveBincc.h"
#include "updatewizard/PingTest.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Compiles bin/bank.bin as Update Device does; its path.
QString compileBank(const DeviceUpdateRequest &request) {
    UComon state(request.programFolder);
    state.Folder_Project = request.folder;
    state.Set_Files();
    USaveBincc bin(state);
    bin.Compile_Configuration();
    // bin/ may be missing from a folder kept in version control, which drops empty folders.
    QDir().mkpath(QFileInfo(USaveBincc::imagePath(state)).absolutePath());
    bin.Write_Configuration_Image();
    return USaveBincc::imagePath(state);
}

} // namespace

TftpFactory tftpClientFactory() {
    // Only the flag's pointer is stored in the limits, so the flag must outlive the client made
    // here.
    return [](quint32 address, quint16 port, const std::atomic<bool> *cancel) {
        TftpClient::Limits limits;
        limits.cancel = cancel;
        return std::make_unique<TftpClient>(address, port, limits);
    };
}

DeviceUpdateOutcome notStartedOutcome() {
    DeviceUpdateOutcome outcome;
    outcome.result = DeviceUpdateOutcome::Result::Interrupted;
    outcome.message = QStringLiteral("not started");
    return outcome;
}

DeviceUpdateOutcome updateDevice(const DeviceUpdateRequest &request, const QStringList &texts,
                                 const DeviceUpdateServices &services) {
    using Result = DeviceUpdateOutcome::Result;
    const auto cancelled = [&] { return services.cancel && services.cancel->load(); };
    if (cancelled())
        return notStartedOutcome();
    DeviceUpdateOutcome outcome;
    StepLog log(services.progress);
    // Each return from here on goes through finish, so the step entries are filled in even when
    // compiling or the echo test ends the run; they then still say Waiting.
    const auto finish = [&](Result result, const QString &message) {
        outcome.result = result;
        outcome.message = message;
        for (int i = 0; i < Update_Step_Count; ++i)
            outcome.steps[size_t(i)] = log.entry(UpdateStep(i));
        return outcome;
    };
    QString bank;
    try {
        bank = compileBank(request);
    } catch (const CqError &e) {
        return finish(Result::Failed, QStringLiteral("compile: ") + e.message());
    }
    if (request.echo) {
        if (services.phase)
            services.phase(QStringLiteral("echo test"));
        PingTest test(services.pinger, services.clock);
        const PingTest::Outcome echo = test.run({[&] { return request.addressText; }, {}, {}, cancelled});
        // An answer that came before the flag was seen still sends nothing.
        if (cancelled())
            return finish(Result::Interrupted, QStringLiteral("echo test: ") + interruptedWord());
        // QStringList::value gives an empty string for an index outside the table, so a short text
        // table costs only the wording.
        if (echo != PingTest::Outcome::Found)
            return finish(Result::Failed, QStringLiteral("echo test: ") + texts.value(PingTest::resultText(echo)));
    }
    UpdaterRequest steps;
    steps.address = request.address;
    steps.port = request.port;
    const bool firmware = !request.firmware.isEmpty();
    // The order is that of UpdateStep: firmware write and read, then configuration write and read.
    // Naming a firmware file switches the first two on together; the configuration steps are
    // always requested.
    steps.steps = {firmware, firmware, true, true};
    steps.firmwareImage = request.firmware;
    steps.configurationImage = bank;
    const std::unique_ptr<ITftp> tftp = services.tftp(request.address, request.port, services.cancel);
    const UpdateResult result = UpdaterRun(*tftp, log, services.cancel).run(steps);
    if (result.code == UpdateResult::Code::Success)
        return finish(Result::Ok, result.text);
    const std::optional<UpdateStep> failed = log.failedStep();
    // A step that failed or was cut puts its word in front, such as "PW: " for the configuration
    // write. If the log holds no such step, the result text stands alone.
    return finish(result.code == UpdateResult::Code::Interrupted ? Result::Interrupted : Result::Failed,
                  failed ? stepWord(*failed) + QStringLiteral(": ") + result.text : result.text);
}

ImageReadBack readConverterImage(ITftp &tftp, qint64 expectedBytes, qint64 maxBytes) {
    ImageReadBack read;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // The second attempt starts from nothing; otherwise the cut-off first part would stand in
        // front of the full image.
        read.bytes.clear();
        bool tooLarge = false;
        read.outcome = tftp.get(UpdaterRun::remoteName(UpdateStep::ConfigurationRead),
                                [&](const char *data, qint64 size) {
                                    // A block that would pass the limit is dropped whole and the
                                    // transfer told to stop: with 900 bytes held and a limit of
                                    // 1000, a block of 200 is refused and 900 remain. Exactly 1000
                                    // is still accepted.
                                    tooLarge = read.bytes.size() + size > maxBytes;
                                    if (!tooLarge)
                                        read.bytes.append(data, qsizetype(size));
                                    return !tooLarge;
                                },
                                {});
        // Checked before endedEarly, so that a transfer stopped here on purpose is not taken for a
        // cut line and read again.
        if (tooLarge) {
            read.outcome = {TftpOutcome::Kind::Failed,
                            QStringLiteral("the server sent more than %1 bytes").arg(maxBytes), read.bytes.size()};
            break;
        }
        if (!UpdaterRun::endedEarly(read.outcome, read.bytes.size(), expectedBytes))
            break;
    }
    return read;
}
