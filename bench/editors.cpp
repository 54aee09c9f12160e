// Table editor benchmark: opens the Modbus TCP master editor on a full editor
// file (512 read rows and 512 write rows) and confirms it with OK (validation
// and save), several times; prints the median and the slowest of each.
// Usage: bench_editors [runs]   (uses the offscreen platform unless DISPLAY is set)
#include "app/UComon.h"
#include "editors/EditorGrid.h"
#include "editors/EditorRegistry.h"
#include "editors/TableEditorFrame.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class CountingMessages : public IMessages {
public:
    void error(const QString &text) override {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    bool question(const QString &) override { return false; }
    int errors = 0;
};

QByteArray fullFile() {
    QByteArray read;
    QByteArray write;
    for (int i = 0; i < 512; ++i) {
        const QByteArray n = QByteArray::number(i);
        read += "<row IP_Address=\"192.168.1." + QByteArray::number(i % 250) + "\" Port=\"502\" Slave_ID=\"" +
                QByteArray::number(i % 256) + "\" Type=\"Holding Register\" Address=\"" + n +
                "\" NPoint=\"1\" PollTime=\"100\" MaxError=\"3\" Position=\"" + QByteArray::number(i % 498) +
                "\" Bit=\"\" Swap=\"N\" Swap_Word=\"Y\" Mnemonic=\"read poll " + n + "\"/>";
        write += "<row IP_Address=\"10.0.0." + QByteArray::number(i % 250) +
                 "\" Port=\"502\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"" + n +
                 "\" NPoint=\"16\" PollTime=\"0\" OnChange=\"Y\" MaxError=\"0\" Position=\"" +
                 QByteArray::number(i % 490) + "\" Bit=\"3\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"write poll " + n +
                 "\"/>";
    }
    return "<EtherNetIP_to_Modbus_TCP_Master><Modbus_Read>" + read + "</Modbus_Read><Modbus_Write>" + write +
           "</Modbus_Write></EtherNetIP_to_Modbus_TCP_Master>";
}

struct Stats {
    double median;
    double max;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

    QTemporaryDir program;
    UComon state(program.path());
    state.createFolders();
    Load_Default_Texts(state);
    QDir(state.Projects_Folder).mkdir(QStringLiteral("Bench"));
    state.setActiveProject(QStringLiteral("Bench"));
    state.Set_Files();
    const QByteArray file = fullFile();

    CountingMessages messages;
    Services services;
    services.messages = &messages;
    TableEditorFrame editor(state, services, nullptr, *EditorRegistry::find(QStringLiteral("TFModbus_TCP_Master_Set_Access")));

    std::vector<double> open;
    std::vector<double> ok;
    for (int i = 0; i < runs; ++i) {
        QFile out(state.File_Modbus_TCP_Master_Access);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            return 1;
        out.close();
        QElapsedTimer t;
        t.start();
        editor.show();
        QApplication::processEvents(); // layout and first paint
        open.push_back(t.nsecsElapsed() / 1e6);
        if (editor.grid(0)->table().usedRows() != 512 || editor.grid(1)->table().usedRows() != 512)
            return 2;
        t.restart();
        editor.Btn_OKClick();
        ok.push_back(t.nsecsElapsed() / 1e6);
        if (editor.isVisible() || messages.errors != 0)
            return 3;
        QApplication::processEvents();
    }
    const Stats o = stats(open);
    const Stats k = stats(ok);
    std::printf("Modbus TCP master editor, 2 x 512 rows, %d runs\n", runs);
    std::printf("open (load + layout + first paint): median %.1f ms, max %.1f ms\n", o.median, o.max);
    std::printf("OK (validate + save):               median %.1f ms, max %.1f ms\n", k.median, k.max);
    return 0;
}
