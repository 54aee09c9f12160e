// Times Update Device's compile and write of bank.bin, and the echo test against
// loopback (the only address this tool ever pings). Run by hand.
#include "base/UComon.h"
#include "image/USaveBincc.h"
#include "platform/IcmpPinger.h"
#include "platform/SteadyClock.h"
#include "updatewizard/PingTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char kParGen[] =
    "<Par_Gen><EtherNetIP_IP1>192</EtherNetIP_IP1><EtherNetIP_IP2>168</EtherNetIP_IP2><EtherNetIP_IP3>0"
    "</EtherNetIP_IP3><EtherNetIP_IP4>20</EtherNetIP_IP4><EtherNetIP_SM1>255</EtherNetIP_SM1><EtherNetIP_SM2>255"
    "</EtherNetIP_SM2><EtherNetIP_SM3>255</EtherNetIP_SM3><EtherNetIP_SM4>0</EtherNetIP_SM4><EtherNetIP_GAT1>192"
    "</EtherNetIP_GAT1><EtherNetIP_GAT2>168</EtherNetIP_GAT2><EtherNetIP_GAT3>0</EtherNetIP_GAT3><EtherNetIP_GAT4>1"
    "</EtherNetIP_GAT4><EtherNetIP_EN_GAT>0</EtherNetIP_EN_GAT><EtherNetIP_PORT>44818</EtherNetIP_PORT>"
    "<EtherNetIP_NB_Input>455</EtherNetIP_NB_Input><EtherNetIP_NB_Output>455</EtherNetIP_NB_Output>"
    "<DNETS_ID_DEV>12</DNETS_ID_DEV><DNETS_BAUDRATE>1</DNETS_BAUDRATE></Par_Gen><!--SW_VERSION = 1.001-->";

// Sorts a copy, so total.front() in the report is still the first run. For 200 samples it returns
// index 100, the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void benchUpdateDevice() {
    QTemporaryDir dir;
    UComon state(dir.path());
    state.setActiveProject(QStringLiteral("Line3"));
    state.Set_Files();
    // The project's bin folder is created before the first image is written.
    QDir().mkpath(QDir(state.Folder_Project).filePath(QStringLiteral("bin")));
    QFile file(state.File_ParGen);
    // On failure no figures are printed, and main() goes on to the ping test.
    if (!file.open(QIODevice::WriteOnly) || file.write(kParGen) < 0)
        return;
    // Closing flushes the text to disk before the first compile.
    file.close();
    std::vector<double> compile;
    std::vector<double> total;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        // A new object per run, so its construction counts in the compile time and no run reuses
        // the previous one's state.
        USaveBincc bin(state);
        bin.Compile_Configuration();
        compile.push_back(double(t.nsecsElapsed()) / 1e6);
        bin.Write_Configuration_Image();
        // The timer is not restarted after the compile, so this is the sum of both steps: a 2 ms
        // compile and a 3 ms write give samples of 2 and 5.
        total.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The first run is printed apart because it can include one-time costs that the median hides.
    std::printf("Update Device compile: median %.3f ms; compile + write: first %.3f ms, median %.3f ms, max %.3f ms "
                "(200 runs)\n",
                median(compile), total.front(), median(total), *std::max_element(total.begin(), total.end()));
}

void benchPingTest() {
    IcmpPinger pinger;
    SteadyClock clock;
    // The pinger and clock are declared first and so outlive the test that is given them.
    PingTest test(pinger, clock);
    QElapsedTimer t;
    t.start();
    // Only the address source is filled in; the other three members are left empty. The printed
    // time spans all attempts.
    const PingTest::Outcome outcome = test.run({[] { return QStringLiteral("127.0.0.1"); }, {}, {}, {}});
    std::printf("Ping test against 127.0.0.1: %s after %d attempts in %lld ms\n",
                outcome == PingTest::Outcome::Found ? "found" : "not found", test.attempts(),
                static_cast<long long>(t.elapsed()));
}

} // namespace

int main() {
    benchUpdateDevice();
    benchPingTest();
    return 0;
}
