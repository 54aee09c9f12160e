#include "descriptors/ConverterExports.h"

#include "base/UComon.h"
#include "descriptors/CommissioningSheet.h"
#include "descriptors/ConfiguredConverter.h"
#include "descriptors/ConverterEds.h"

namespace {

ConverterEdsInputs edsInputs(const UComon &state, const QDateTime &written) {
    const ConfiguredConverter c = readConfiguredConverter(state);
    c.requireValid(state.Text_Table);
    return {c.inputBytes(), c.outputBytes(), c.nodeAddress(), c.baudIndex(), written};
}

} // namespace

QByteArray converterExportBytes(ConverterExport kind, const UComon &state, const QDateTime &written) {
    switch (kind) {
    case ConverterExport::EtherNetIpEds:
        return etherNetIpEdsBytes(edsInputs(state, written));
    case ConverterExport::DeviceNetEds:
        return deviceNetEdsBytes(edsInputs(state, written));
    case ConverterExport::CommissioningSheet:
        break;
    }
    return commissioningSheetBytes(gatherCommissioningSheet(state, written));
}

QString converterExportFilter(ConverterExport kind) {
    return kind == ConverterExport::CommissioningSheet ? QStringLiteral("Web page (*.html)")
                                                       : QStringLiteral("Electronic Data Sheet (*.eds)");
}

QString converterExportFileName(ConverterExport kind, const QString &configurationName) {
    switch (kind) {
    case ConverterExport::EtherNetIpEds:
        return configurationName + QStringLiteral("_EtherNetIP.eds");
    case ConverterExport::DeviceNetEds:
        return configurationName + QStringLiteral("_DeviceNet.eds");
    case ConverterExport::CommissioningSheet:
        break;
    }
    return configurationName + QStringLiteral(".html");
}
