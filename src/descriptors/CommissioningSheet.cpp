/*
 * Collects the facts about the active configuration and turns them into one printable HTML page.
 * gatherCommissioningSheet does the reading: the converter's settings and compiled image, the
 * image file on disk and the verdicts on the configuration files. commissioningSheetHtml then
 * works from that struct and program constants, and commissioningSheetBytes encodes the result.
 * The helpers in between return finished fragments, which are joined in page order.
 */
#include "descriptors/CommissioningSheet.h"

#include "base/UComon.h"
#include "comm/ParGenSettings.h"
#include "descriptors/ConverterIdentity.h"
#include "image/USaveBincc.h"

#include <QFile>
#include <QFileInfo>

namespace {

namespace Eip = ConverterIdentity::EtherNetIP;

// Apply it once to a text: a second pass would escape the ampersands written by the first.
QString esc(const QString &text) {
    return text.toHtmlEscaped();
}

// Decimal, then eight hex digits padded with zeros: 255 gives 255 (0x000000FF).
QString checksumText(quint32 sum) {
    return QStringLiteral("%1 (0x%2)").arg(sum).arg(QStringLiteral("%1").arg(sum, 8, 16, QLatin1Char('0')).toUpper());
}

QString bytesText(qint32 n) {
    return n == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(n);
}

// Takes plain text and escapes both parts, so a value that already holds tags cannot go through
// here. Both go into one arg call, so a %1 inside a name is not taken as a placeholder.
QString row(const QString &name, const QString &value) {
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(esc(name), esc(value));
}

// The width of 186mm on screen is what an A4 page leaves in print: 210 less two margins of 12.
const char *kStyle =
    R"(body{font-family:"DejaVu Sans",Verdana,sans-serif;font-size:10pt;color:#222;max-width:186mm;margin:8mm auto}
h1{font-size:15pt;margin:0 0 1mm}h2{font-size:11pt;margin:4mm 0 1.5mm;border-bottom:1px solid #999}
p.sub{margin:0;color:#555}.cols{display:flex;gap:6mm}.cols>div{flex:1}
table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:0.6mm 1.5mm;border-bottom:1px solid #ddd;vertical-align:top}
th{font-weight:normal;color:#555;width:45%}svg{width:100%;height:auto;display:block}
ul{margin:0;padding-left:5mm}li.bad{color:#a00}.ok{color:#060}.bad{color:#a00}
@page{size:A4;margin:12mm}@media print{body{margin:0;max-width:none}})";

// The record's gateway address is printed only when gatewayUsed() says so. The RPI constants are
// divided by 1000 to give milliseconds: 10000 would show as 10 ms.
QString etherNetIpTable(const ConfiguredConverter &c) {
    const TDevice_Parameters &p = c.record;
    return QStringLiteral("<table>\n") + row(QStringLiteral("IP address"), dottedAddress(p.EIP_IP)) +
           row(QStringLiteral("Subnet mask"), dottedAddress(p.EIP_Subnet_Mask)) +
           row(QStringLiteral("Gateway"), c.gatewayUsed() ? dottedAddress(p.EIP_Gateway) : QStringLiteral("not used")) +
           row(QStringLiteral("Port"), QStringLiteral("%1 (TCP)").arg(p.EIP_Port_A)) +
           row(QStringLiteral("Input (T\u2192O)"),
               QStringLiteral("%1, assembly %2").arg(bytesText(c.inputBytes())).arg(Eip::InputAssembly)) +
           row(QStringLiteral("Output (O\u2192T)"),
               QStringLiteral("%1, assembly %2").arg(bytesText(c.outputBytes())).arg(Eip::OutputAssembly)) +
           row(QStringLiteral("Configuration"), QStringLiteral("0 bytes, assembly %1").arg(Eip::ConfigAssembly)) +
           row(QStringLiteral("RPI"), QStringLiteral("%1 ms to %2 ms, default %3 ms")
                                          .arg(Eip::RpiMinimum / 1000)
                                          .arg(Eip::RpiMaximum / 1000)
                                          .arg(Eip::RpiDefault / 1000)) +
           QStringLiteral("</table>\n");
}

QString deviceNetTable(const ConfiguredConverter &c) {
    // A negative index means the rate has no entry in BaudRates; the row then shows the number
    // without a name.
    const int index = c.baudIndex();
    const QString rateName =
        index >= 0 ? QStringLiteral(" (%1)").arg(ParGenSettings::BaudRates.value(index)) : QString();
    // The byte counts cross over: what the EtherNet/IP side calls output is what the DeviceNet
    // master reads, so outputBytes() stands under poll input and inputBytes() under poll output.
    return QStringLiteral("<table>\n") +
           row(QStringLiteral("Node address (MAC ID)"), QString::number(c.nodeAddress())) +
           row(QStringLiteral("Baud rate"), QStringLiteral("%1 bit/s").arg(c.baudRate()) + rateName) +
           row(QStringLiteral("Connection"), QStringLiteral("polled I/O")) +
           row(QStringLiteral("Poll input (master reads)"), bytesText(c.outputBytes())) +
           row(QStringLiteral("Poll output (master writes)"), bytesText(c.inputBytes())) + QStringLiteral("</table>\n");
}

// x is the left edge, and the texts are centred at x + 75, half the width: 285 gives 360, the
// middle of the drawing. The three texts are filled in together and last, so a percent sign in one
// is not read as a placeholder.
QString box(int x, const QString &title, const QString &line2, const QString &line3) {
    return QStringLiteral(
               "<rect x=\"%1\" y=\"40\" width=\"150\" height=\"110\" rx=\"8\" fill=\"#f4f4ee\" "
               "stroke=\"#555\"/>\n<text x=\"%2\" y=\"78\" text-anchor=\"middle\" font-weight=\"bold\">%3</text>\n"
               "<text x=\"%2\" y=\"100\" text-anchor=\"middle\">%4</text>\n"
               "<text x=\"%2\" y=\"120\" text-anchor=\"middle\">%5</text>\n")
        .arg(x)
        .arg(x + 75)
        .arg(esc(title), esc(line2), esc(line3));
}

// An arrow from x1 to x2 at height y, its label above it.
QString arrow(int x1, int x2, int y, const QString &label) {
    // The head sits at x2, so an x1 greater than x2 points left. It needs the marker named head,
    // which dataPath defines. From 157 to 283 at height 75, the label is centred at 220 and stands
    // at 69.
    return QStringLiteral("<line x1=\"%1\" y1=\"%3\" x2=\"%2\" y2=\"%3\" stroke=\"#333\" stroke-width=\"2\" "
                          "marker-end=\"url(#head)\"/>\n<text x=\"%4\" y=\"%5\" text-anchor=\"middle\">%6</text>\n")
        .arg(x1)
        .arg(x2)
        .arg(y)
        .arg((x1 + x2) / 2)
        .arg(y - 6)
        .arg(esc(label));
}

QString dataPath(const ConfiguredConverter &c) {
    const QString out = bytesText(c.outputBytes());
    const QString in = bytesText(c.inputBytes());
    const QString address = dottedAddress(c.record.EIP_IP);
    // Boxes 150 wide at 5, 285 and 565 leave two gaps of 130 in the 720 of the drawing. The arrows
    // stop 2 short of the boxes and the captions are centred in the gaps at 220 and 500, so moving
    // a box means changing those numbers too.
    QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 720 190\" "
                       "font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\" role=\"img\">\n"
                       "<defs><marker id=\"head\" markerWidth=\"10\" markerHeight=\"8\" refX=\"9\" refY=\"4\" "
                       "orient=\"auto\"><path d=\"M0,0 L10,4 L0,8 z\" fill=\"#333\"/></marker></defs>\n");
    svg += box(5, QStringLiteral("PLC"), QStringLiteral("EtherNet/IP scanner"), QString());
    svg += box(285, QStringLiteral("Converter"), UComon::SW_Code, address);
    svg += box(565, QStringLiteral("DeviceNet master"), QStringLiteral("polls node %1").arg(c.nodeAddress()),
               QStringLiteral("%1 bit/s").arg(c.baudRate()));
    svg += arrow(157, 283, 75, out);
    svg += arrow(283, 157, 125, in);
    svg += arrow(437, 563, 75, out);
    svg += arrow(563, 437, 125, in);
    svg += QStringLiteral(
               "<text x=\"220\" y=\"28\" text-anchor=\"middle\">EtherNet/IP %1:%2</text>\n"
               "<text x=\"220\" y=\"172\" text-anchor=\"middle\">O\u2192T asm %3 \u00B7 T\u2192O asm %4</text>\n"
               "<text x=\"500\" y=\"28\" text-anchor=\"middle\">DeviceNet node %5</text>\n"
               "<text x=\"500\" y=\"172\" text-anchor=\"middle\">poll in %6 \u00B7 poll out %7</text>\n")
               .arg(esc(address))
               .arg(c.record.EIP_Port_A)
               .arg(Eip::OutputAssembly)
               .arg(Eip::InputAssembly)
               .arg(c.nodeAddress())
               .arg(c.outputBytes())
               .arg(c.inputBytes());
    return svg + QStringLiteral("</svg>\n");
}

QString imageSection(const CommissioningSheet &s) {
    // The verdict comes from comparing the bytes themselves; the checksums are there for the
    // reader.
    const QByteArray &now = s.converter.image;
    QString disk;
    if (!s.imageOnDisk)
        disk = QStringLiteral("<span class=\"bad\">not written yet (Update Device writes it)</span>");
    else if (*s.imageOnDisk == now)
        disk = QStringLiteral("<span class=\"ok\">matches</span>");
    else
        disk = QStringLiteral("<span class=\"bad\">differs (%1 bytes, checksum %2): run Update Device</span>")
                   .arg(s.imageOnDisk->size())
                   .arg(esc(checksumText(USaveBincc::imageChecksum(*s.imageOnDisk))));
    // disk is finished markup with a coloured span, so its row is written out by hand: row() would
    // escape the tags.
    return QStringLiteral("<table>\n") +
           row(QStringLiteral("bank.bin compiled now"), QStringLiteral("%1 bytes, checksum %2")
                                                            .arg(now.size())
                                                            .arg(checksumText(USaveBincc::imageChecksum(now)))) +
           QStringLiteral("<tr><th>bin/bank.bin on disk</th><td>%1</td></tr>\n</table>\n").arg(disk);
}

// An editor file left unchecked because ParGen.xml could not be read carries a failure text too,
// so it also appears in red. With no checks the list is empty.
QString checksSection(const QList<FileCheck> &checks) {
    QString html = QStringLiteral("<ul>\n");
    for (const FileCheck &check : checks)
        html += QStringLiteral("<li%1>%2</li>\n")
                    .arg(check.failure ? QStringLiteral(" class=\"bad\"") : QString(), esc(check.line()));
    return html + QStringLiteral("</ul>\n");
}

} // namespace

CommissioningSheet gatherCommissioningSheet(const UComon &state, const QDateTime &written) {
    CommissioningSheet s;
    s.configurationName = QFileInfo(state.Folder_Project).fileName();
    s.written = written;
    // A CqError from here ends the gathering, so the caller gets no half-filled sheet.
    s.converter = readConfiguredConverter(state);
    // A file that cannot be opened leaves imageOnDisk without a value; an empty file still gives
    // one, which is compared like any other.
    QFile disk(USaveBincc::imagePath(state));
    if (disk.open(QIODevice::ReadOnly))
        s.imageOnDisk = disk.read(USaveBincc::Image_Size + 1); // one more: a longer file differs
    // A file refused by its reader does not end the sheet here: checkOutcome turns the CqError
    // into a failing line.
    s.checks = checkConfigurationFiles(state.Folder_Project, state.Text_Table);
    return s;
}

QString commissioningSheetHtml(const CommissioningSheet &s) {
    const ConfiguredConverter &c = s.converter;
    const QString name = esc(s.configurationName);
    // Name and style go in through one arg call, so a placeholder-like text in the name is not
    // filled with the style.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                                  "<title>Commissioning sheet: %1</title>\n<style>\n%2\n</style>\n</head>\n<body>\n")
                       .arg(name, QLatin1String(kStyle));
    html += QStringLiteral("<h1>Commissioning sheet: %1</h1>\n<p class=\"sub\">%2 (%3), written %4 by %5 %6</p>\n")
                .arg(name, esc(ConverterIdentity::ProductName), esc(ConverterIdentity::Catalog),
                     esc(s.written.toString(QStringLiteral("yyyy-MM-dd HH:mm"))), UComon::SW_Code, UComon::SW_Version);
    html += QStringLiteral("<h2>Data path</h2>\n") + dataPath(c);
    html += QStringLiteral("<div class=\"cols\">\n<div>\n<h2>EtherNet/IP (adapter)</h2>\n") + etherNetIpTable(c) +
            QStringLiteral("</div>\n<div>\n<h2>DeviceNet (slave)</h2>\n") + deviceNetTable(c) +
            QStringLiteral("</div>\n</div>\n");
    html += QStringLiteral("<h2>Configuration image</h2>\n") + imageSection(s);
    html += QStringLiteral("<h2>Configuration files</h2>\n") + checksSection(s.checks);
    return html + QStringLiteral("</body>\n</html>\n");
}

// The encoding must match the charset declared in the page head, or the arrows and middle dots
// would be garbled.
QByteArray commissioningSheetBytes(const CommissioningSheet &sheet) {
    return commissioningSheetHtml(sheet).toUtf8();
}
