#include "app/WindowPlan.h"

#include "app/UAbout.h"
#include "app/UVelmoraneFirmWare.h"
#include "comm/UParGen.h"
#include "descriptors/ConverterExports.h"
#include "editors/EditorRegistry.h"
#include "editors/HiddenButtons.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "updatewizard/UBootTCP.h"

#include <algorithm>

namespace WindowPlan {

namespace {

// A fixed window of class W filed in TWindows::*slot, child of the main window.
template <typename W, W *TWindows::*slot> QWidget *make(UComon &state, Services &services, TWindows &w) {
    // The slot is a template argument, so each window type gets a plain function that fits the
    // create pointer in the table.
    return w.*slot = new W(state, services, w.FVelmoraneFirmWare);
}

// Software Options reaches the program through the main window, its host.
QWidget *makeSoftOptions(UComon &state, Services &services, TWindows &w) {
    // Dereferences the main window, which must therefore already exist.
    return w.FSoftOptions = new TFSoftOptions(state, services, *w.FVelmoraneFirmWare, w.FVelmoraneFirmWare);
}

template <typename W, W *TWindows::*slot> void relabel(TWindows &w) {
    if (w.*slot)
        (w.*slot)->Set_Lang();
}

} // namespace

const std::array<FixedWindow, 8> &fixedWindows() {
    using T = TWindows;
    // The main window has no relabel function because Change_Language calls its own Set_Lang
    // directly.
    static const std::array<FixedWindow, 8> plan = {{
        {"TFVelmoraneFirmWare", nullptr, nullptr, 1, nullptr},
        {"TFNew_Project", make<TFNew_Project, &T::FNew_Project>, nullptr, 3, relabel<TFNew_Project, &T::FNew_Project>},
        {"TFOpenConf", make<TFOpenConf, &T::FOpenConf>, nullptr, 4, relabel<TFOpenConf, &T::FOpenConf>},
        {"TFAbout", make<TFAbout, &T::FAbout>, nullptr, 0, nullptr},
        {"TFParGen", make<TFParGen, &T::FParGen>, nullptr, 5, relabel<TFParGen, &T::FParGen>},
        {"TFSoftOptions", makeSoftOptions, "TFSet_PDO_Access", 6, relabel<TFSoftOptions, &T::FSoftOptions>},
        {"TFBootTCP", make<TFBootTCP, &T::FBootTCP>, "TFSet_PDO_Access", 2, relabel<TFBootTCP, &T::FBootTCP>},
        {"TFAdvanceFunctions", make<TFAdvanceFunctions, &T::FAdvanceFunctions>, "TFSet_PDO_Access", 0, nullptr},
    }};
    return plan;
}

QStringList creationOrder() {
    QStringList order;
    const auto placeAfter = [&](const char *anchor) {
        for (const FixedWindow &w : fixedWindows()) {
            if ((anchor == nullptr) == (w.after == nullptr) && (!anchor || qstrcmp(anchor, w.after) == 0))
                order << QLatin1String(w.windowClass);
        }
    };
    placeAfter(nullptr);
    for (const EditorDeclaration *d : EditorRegistry::all()) {
        order << d->windowClass;
        placeAfter(d->windowClass.toLatin1().constData());
    }
    return order;
}

const FixedWindow *fixedWindow(const QString &windowClass) {
    for (const FixedWindow &w : fixedWindows()) {
        if (windowClass == QLatin1String(w.windowClass))
            return &w;
    }
    return nullptr;
}

QStringList relabelOrder() {
    QList<const FixedWindow *> fixed;
    for (const FixedWindow &w : fixedWindows()) {
        if (w.relabelRank > 0)
            fixed.append(&w);
    }
    std::sort(fixed.begin(), fixed.end(),
              [](const FixedWindow *a, const FixedWindow *b) { return a->relabelRank < b->relabelRank; });
    QStringList order;
    for (const FixedWindow *w : fixed)
        order << QLatin1String(w->windowClass);
    for (const EditorDeclaration *d : EditorRegistry::all()) {
        if (d->relabel)
            order << d->windowClass;
    }
    return order;
}

void relabel(const QString &windowClass, TWindows &w) {
    if (const FixedWindow *entry = fixedWindow(windowClass); entry && entry->relabel)
        entry->relabel(w);
}

const QList<HiddenButton> &hiddenButtons() {
    static const QList<HiddenButton> buttons = [] {
        QList<HiddenButton> list;
        for (const char *name : HiddenButtons::Order) {
            const QLatin1String n(name);
            for (const ExportRow &row : exportRows()) {
                if (row.place == ExportPlace::HiddenButton && n == QLatin1String(row.objectName))
                    list.append({n, row.caption, row.hint, nullptr, &row});
            }
            for (const EditorDeclaration *d : EditorRegistry::all()) {
                if (d->button.objectName == n)
                    list.append({n, d->button.caption, d->button.hint, d, nullptr});
            }
        }
        return list;
    }();
    return buttons;
}

} // namespace WindowPlan
