#include "app/WindowPlan.h"

#include "app/UAbout.h"
#include "app/UVelmoraneFirmWare.h"
#include "comm/UParGen.h"
#include "descriptors/DescriptorActions.h"
#include "editors/EditorRegistry.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "update/UBootTCP.h"

#include <algorithm>

namespace WindowPlan {

namespace {

// A fixed window of class W filed in TWindows::*slot, child of the main window.
template <typename W, W *TWindows::*slot> QWidget *make(UComon &state, Services &services, TWindows &w) {
    return w.*slot = new W(state, services, w.FVelmoraneFirmWare);
}

// Software Options reaches the program through the main window, its host.
QWidget *makeSoftOptions(UComon &state, Services &services, TWindows &w) {
    return w.FSoftOptions = new TFSoftOptions(state, services, *w.FVelmoraneFirmWare, w.FVelmoraneFirmWare);
}

template <typename W, W *TWindows::*slot> void relabel(TWindows &w) {
    if (w.*slot)
        (w.*slot)->Set_Lang();
}

} // namespace

const std::array<Window, 24> &windows() {
    using T = TWindows;
    static const std::array<Window, 24> plan = {{
        {"TFVelmoraneFirmWare", nullptr, 1, nullptr},
        {"TFNew_Project", make<TFNew_Project, &T::FNew_Project>, 3, relabel<TFNew_Project, &T::FNew_Project>},
        {"TFOpenConf", make<TFOpenConf, &T::FOpenConf>, 4, relabel<TFOpenConf, &T::FOpenConf>},
        {"TFAbout", make<TFAbout, &T::FAbout>, 0, nullptr},
        {"TFParGen", make<TFParGen, &T::FParGen>, 5, relabel<TFParGen, &T::FParGen>},
        {"TFSetAccess", nullptr, 0, nullptr},
        {"TFReceiveNMEA", nullptr, 0, nullptr},
        {"TFTransmitNMEA", nullptr, 0, nullptr},
        {"TFSet_SDO_Server_Access", nullptr, 0, nullptr},
        {"TFSet_SDO_Client_Access", nullptr, 0, nullptr},
        {"TFSet_PDO_Access", nullptr, 0, nullptr},
        {"TFSoftOptions", makeSoftOptions, 6, relabel<TFSoftOptions, &T::FSoftOptions>},
        {"TFBootTCP", make<TFBootTCP, &T::FBootTCP>, 2, relabel<TFBootTCP, &T::FBootTCP>},
        {"TFAdvanceFunctions", make<TFAdvanceFunctions, &T::FAdvanceFunctions>, 0, nullptr},
        {"TFModbus_TCP_Master_Set_Access", nullptr, 0, nullptr},
        {"TFDMXDefVal", nullptr, 0, nullptr},
        {"TFReceiveJ1939", nullptr, 0, nullptr},
        {"TFTransmitJ1939", nullptr, 0, nullptr},
        {"TFCAN_Rec_Frames", nullptr, 0, nullptr},
        {"TF_Rec_Info", nullptr, 0, nullptr},
        {"TFCAN_Send_Frame", nullptr, 0, nullptr},
        {"TF_Sen_Info", nullptr, 0, nullptr},
        {"TFNodeGuard", nullptr, 0, nullptr},
        {"TFReStart_Devices", nullptr, 0, nullptr},
    }};
    return plan;
}

QStringList relabelOrder() {
    QList<const Window *> fixed;
    for (const Window &w : windows()) {
        if (w.relabelRank > 0)
            fixed.append(&w);
    }
    std::sort(fixed.begin(), fixed.end(),
              [](const Window *a, const Window *b) { return a->relabelRank < b->relabelRank; });
    QStringList order;
    for (const Window *w : fixed)
        order << QLatin1String(w->windowClass);
    for (const EditorDeclaration *d : EditorRegistry::built()) {
        if (d->relabel)
            order << d->windowClass;
    }
    return order;
}

void relabel(const QString &windowClass, TWindows &w) {
    for (const Window &entry : windows()) {
        if (entry.relabel && windowClass == QLatin1String(entry.windowClass))
            entry.relabel(w);
    }
}

const QList<HiddenButton> &hiddenButtons() {
    static const QList<HiddenButton> buttons = [] {
        QList<HiddenButton> list;
        for (const char *name : Hidden_Buttons) {
            const QLatin1String n(name);
            for (const DescriptorButton &w : descriptorButtons()) {
                if (n == QLatin1String(w.objectName))
                    list.append({n, w.caption, w.hint, nullptr, &w});
            }
            for (const EditorDeclaration *d : EditorRegistry::built()) {
                if (d->button.objectName == n)
                    list.append({n, d->button.caption, d->button.hint, d, nullptr});
            }
        }
        return list;
    }();
    return buttons;
}

} // namespace WindowPlan
