/*
 * Loads ParGen.xml once and hands the same document to the image builder, which yields the record
 * and the image, and to the dialog's settings and rule check. A broken rule or a wrong root is
 * only stored here; requireValid turns either into a CqError.
 */
#include "descriptors/ConfiguredConverter.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "comm/ParGenDocument.h"
#include "descriptors/GsdWriter.h"

#include <QStringList>

// The match is on the whole text: 125000 becomes "125K". A rate with no such item gives -1.
int ConfiguredConverter::baudIndex() const {
    // The dialog's items name the rate in kbit/s ("250K").
    return int(ParGenSettings::BaudRates.indexOf(QString::number(baudRate() / 1000) + QLatin1Char('K')));
}

void ConfiguredConverter::requireValid(const QStringList &texts) const {
    // Tested before the fault, because the defaults a wrong root leaves may well break no rule.
    if (!rootIsParGen)
        throw CqError(ParGenDocument::notParGenRoot());
    if (fault)
        throw CqError(texts.value(fault->message) + fault->suffix);
}

ConfiguredConverter readConfiguredConverter(const UComon &state) {
    const std::optional<ParGenDocument> document = ParGenDocument::load(state.File_ParGen);
    if (!document)
        throw CqError(GsdTexts::NoParGen);
    ConfiguredConverter c;
    // The order matters: reset the record, load the file into it, then compile the image from the
    // result.
    USaveBincc bin(state);
    bin.Reset_Device_Parameters();
    bin.Load_Device_Parameters(document);
    bin.Build_Configuration_Image();
    c.record = bin.Par;
    c.image = bin.image();
    c.settings = ParGenSettings::fromDocument(*document);
    c.fault = checkParGen(c.settings);
    c.rootIsParGen = document->rootIsParGen();
    return c;
}

QString dottedAddress(const std::array<quint8, 4> &octets) {
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}
