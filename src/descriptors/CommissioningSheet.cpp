/*
 * Builds a printable HTML commissioning sheet for the active configuration in two stages.
 * gatherCommissioningSheet collects the converter's parameters, the freshly compiled image, the
 * image on disk and the verdict on each configuration file into a CommissioningSheet;
 * commissioningSheetHtml then turns that struct into a page by joining sections, each returned as
 * a string by a helper, and commissioningSheetBytes encodes the result. Plain values are escaped
 * by row, box and arrow, while rawRow takes finished markup, so its callers must escape their own
 * text. One failed file check is enough to make refused() true and put a banner above the data
 * path.
 */
#include "descriptors/CommissioningSheet.h"

#include "base/UComon.h"
#include "comm/ParGenSettings.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/ConverterIdentity.h"
#include "image/USaveBincc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

namespace Eip = ConverterIdentity::EtherNetIP;

// Double quotes are escaped as well as <, > and &, so the result also fits inside a double-quoted
// attribute, as checksSection uses it.
QString esc(const QString &text) {
    return text.toHtmlEscaped();
}

// Gives decimal and eight hexadecimal digits, padded with zeros: 43981 becomes "43981
// (0x0000ABCD)". toUpper applies to the digits alone, so the x stays small.
QString checksumText(quint32 sum) {
    return QStringLiteral("%1 (0x%2)").arg(sum).arg(QStringLiteral("%1").arg(sum, 8, 16, QLatin1Char('0')).toUpper());
}

QString bytesText(qint32 n) {
    return n == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(n);
}

// A row whose value is markup of the sheet's own.
QString rawRow(const QString &name, const QString &html) {
    // Both texts go into one arg call, which fills the markers in a single pass. With two chained
    // calls, a name containing "%2" would be taken for a marker and swallow the value.
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(esc(name), html);
}

QString row(const QString &name, const QString &value) {
    return rawRow(name, esc(value));
}

// Sized so that the worst case (a refused configuration, every editor file
// failing) still prints on one A4 page: each file's verdict keeps to one line.
const char *kStyle =
    R"(body{font-family:"DejaVu Sans",Verdana,sans-serif;font-size:9pt;color:#222;max-width:186mm;margin:8mm auto}
h1{font-size:14pt;margin:0 0 1mm}h2{font-size:10pt;margin:2.5mm 0 1mm;border-bottom:1px solid #999}
p.sub{margin:0;color:#555}.cols{display:flex;gap:6mm}.cols>div{flex:1;min-width:0}
table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:0.25mm 1.5mm;border-bottom:1px solid #ddd;vertical-align:top}
th{font-weight:normal;color:#555;width:1%;white-space:nowrap}svg{width:100%;height:22mm;display:block}
code{font-family:"DejaVu Sans Mono",monospace;font-size:8pt}.ok{color:#060}.bad{color:#a00}.warn{color:#a60}
div.refused{border:2px solid #a00;background:#fdecec;color:#a00;padding:1mm 3mm;margin:2mm 0 0}
table.files{table-layout:fixed;font-size:8pt;line-height:1.25}table.files th{width:52mm}
table.files th,table.files td{padding:0.1mm 1.5mm}table.files td{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
table.sign td{width:33%;height:7.5mm;border-bottom:1px solid #333;font-size:7.5pt;color:#555}
table.sign td+td{border-left:3mm solid #fff}
@page{size:A4;margin:10mm 12mm}@media print{body{margin:0;max-width:none}})";

// Input and output are named from the EtherNet/IP side: input is what the converter sends to the
// scanner, output what it receives. deviceNetTable shows the same two counts the other way round.
QString etherNetIpTable(const ConfiguredConverter &c) {
    const TDevice_Parameters &p = c.record;
    // The RPI constants are in microseconds; dividing by 1000 gives whole milliseconds and drops
    // any fraction, so 2500 would print as 2.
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

// The converter passes the scanner's output on to the DeviceNet master, so the master's poll input
// has the output size. With 8 input and 16 output bytes the master reads 16 and writes 8.
QString deviceNetTable(const ConfiguredConverter &c) {
    const int index = c.baudIndex();
    // A negative index means that the rate has no name in the list, and the figure then stands
    // alone. value() returns an empty string for an index beyond the list instead of failing.
    const QString rateName =
        index >= 0 ? QStringLiteral(" (%1)").arg(ParGenSettings::BaudRates.value(index)) : QString();
    return QStringLiteral("<table>\n") +
           row(QStringLiteral("Node address (MAC ID)"), QString::number(c.nodeAddress())) +
           row(QStringLiteral("Baud rate"), QStringLiteral("%1 bit/s").arg(c.baudRate()) + rateName) +
           row(QStringLiteral("Connection"), QStringLiteral("polled I/O")) +
           row(QStringLiteral("Poll input (master reads)"), bytesText(c.outputBytes())) +
           row(QStringLiteral("Poll output (master writes)"), bytesText(c.inputBytes())) + QStringLiteral("</table>\n");
}

// Draws a block 150 wide with three lines centred on x + 75: a box at 285 reaches to 435 and has
// its text at 360. An empty line3 leaves its place blank.
QString box(int x, const QString &title, const QString &line2, const QString &line3) {
    // The numbers are filled in first and the three texts last, in one call, so a percent sign in
    // a text is not taken for a marker.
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
    // For an arrow to the left, x1 is the larger; the marker's automatic orientation turns the
    // head. From 157 to 283 at height 75 the label is centred at 220 and sits at 69. The head
    // refers to the marker "head", so the arrow must go into the svg element that dataPath opens.
    return QStringLiteral("<line x1=\"%1\" y1=\"%3\" x2=\"%2\" y2=\"%3\" stroke=\"#333\" stroke-width=\"2\" "
                          "marker-end=\"url(#head)\"/>\n<text x=\"%4\" y=\"%5\" text-anchor=\"middle\">%6</text>\n")
        .arg(x1)
        .arg(x2)
        .arg(y)
        .arg((x1 + x2) / 2)
        .arg(y - 6)
        .arg(esc(label));
}

// The upper arrows carry the output bytes from PLC to converter to master, the lower ones the
// input bytes back.
QString dataPath(const ConfiguredConverter &c) {
    const QString out = bytesText(c.outputBytes());
    const QString in = bytesText(c.inputBytes());
    const QString address = dottedAddress(c.record.EIP_IP);
    QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 720 190\" "
                       "font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\" role=\"img\">\n"
                       "<defs><marker id=\"head\" markerWidth=\"10\" markerHeight=\"8\" refX=\"9\" refY=\"4\" "
                       "orient=\"auto\"><path d=\"M0,0 L10,4 L0,8 z\" fill=\"#333\"/></marker></defs>\n");
    // The blocks span 5 to 155, 285 to 435 and 565 to 715 in a drawing 720 wide. The arrows below
    // start and end 2 units off these edges, so moving a block means moving its arrows and
    // captions too.
    svg += box(5, QStringLiteral("PLC"), QStringLiteral("EtherNet/IP scanner"), QString());
    svg += box(285, QStringLiteral("Converter"), UComon::SW_Code, address);
    svg += box(565, QStringLiteral("DeviceNet master"), QStringLiteral("polls node %1").arg(c.nodeAddress()),
               QStringLiteral("%1 bit/s").arg(c.baudRate()));
    svg += arrow(157, 283, 75, out);
    svg += arrow(283, 157, 125, in);
    svg += arrow(437, 563, 75, out);
    svg += arrow(563, 437, 125, in);
    // The captions are centred on the gaps between the blocks, at 220 and 500. The markers are
    // filled in order by chained calls, so a new value must be added at the matching place in the
    // chain.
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

QString checksumAndSize(const QByteArray &image) {
    return QStringLiteral("%1 bytes, checksum %2")
        .arg(image.size())
        .arg(checksumText(USaveBincc::imageChecksum(image)));
}

// The byte sum alone tells few images apart (8 input and 16 output bytes sum as
// 16 and 8 do); the SHA-256 does, in groups of eight digits to read aloud.
QString sha256Text(const QByteArray &image) {
    // The digest is 32 bytes, hence 64 digits in eight groups.
    const QByteArray digits = QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex();
    QStringList groups;
    for (qsizetype i = 0; i < digits.size(); i += 8)
        groups << QString::fromLatin1(digits.mid(i, 8));
    // This is markup, so it goes through rawRow; row would print the code tags as text.
    return QStringLiteral("<code>%1</code>").arg(groups.join(QLatin1Char(' ')));
}

QString imageSection(const CommissioningSheet &s) {
    // Three outcomes follow: no image on disk, the same bytes, or different ones. Length and
    // content are both compared, and the hash of the disk image is added only when it differs,
    // since otherwise it would repeat the one above.
    const QByteArray &now = s.converter.image;
    QString html = QStringLiteral("<table>\n") + row(QStringLiteral("bank.bin compiled now"), checksumAndSize(now)) +
                   rawRow(QStringLiteral("SHA-256"), sha256Text(now));
    if (!s.imageOnDisk)
        html += rawRow(QStringLiteral("bin/bank.bin on disk"),
                       QStringLiteral("<span class=\"bad\">not written yet (Update Device writes it)</span>"));
    else if (*s.imageOnDisk == now)
        html += rawRow(QStringLiteral("bin/bank.bin on disk"), QStringLiteral("<span class=\"ok\">matches</span>"));
    else
        html += rawRow(QStringLiteral("bin/bank.bin on disk"),
                       QStringLiteral("<span class=\"bad\">differs (%1): run Update Device</span>")
                           .arg(esc(checksumAndSize(*s.imageOnDisk)))) +
                rawRow(QStringLiteral("SHA-256 on disk"), sha256Text(*s.imageOnDisk));
    return html + QStringLiteral("</table>\n");
}

// What keys both electronic data sheets to the converter, and the names the
// exports give them.
QString identityTable(const QString &configurationName) {
    namespace Id = ConverterIdentity;
    // configurationName must come in unescaped, because row escapes the finished file name. An
    // already escaped "A&B" would show as "A&amp;B" on the page.
    return QStringLiteral("<table>\n") +
           row(QStringLiteral("Vendor"), QStringLiteral("%1 (%2)").arg(Id::VendorCode).arg(Id::VendorName)) +
           row(QStringLiteral("Device type"), QStringLiteral("%1 (%2)").arg(Id::ProductType).arg(Id::ProductTypeText)) +
           row(QStringLiteral("Product code"), QString::number(Id::ProductCode)) +
           row(QStringLiteral("Revision"), QStringLiteral("%1.%2").arg(Id::MajorRevision).arg(Id::MinorRevision)) +
           row(QStringLiteral("EtherNet/IP EDS"),
               suggestedExportName(exportRow(ConverterExport::EtherNetIpEds), configurationName)) +
           row(QStringLiteral("DeviceNet EDS"),
               suggestedExportName(exportRow(ConverterExport::DeviceNetEds), configurationName)) +
           QStringLiteral("</table>\n");
}

// Used for the heading above the file list and for the prefix that verdictText removes. The two
// must have the same form, or the folder would stay in the verdicts.
QString shownFolder(const QString &folder) {
    return QDir::toNativeSeparators(folder);
}

// The verdict on one file as the list shows it. The folder, named once above
// the list, is left out of every path; a file that was not checked because
// another could not be read says so on its own line, with the other file's
// reason only when that file has no line of its own.
QString verdictText(const FileCheck &check, const QList<FileCheck> &checks, const QString &folder) {
    // Warnings are listed only for a file that passed; a failure takes the whole line.
    if (!check.failure)
        return check.warnings.isEmpty() ? QStringLiteral("OK")
                                        : QStringLiteral("OK; warning: ") + check.warnings.join(QStringLiteral("; "));
    // The separator at the end keeps a sibling folder whose name merely begins alike from
    // matching, and leaves the bare file name after the cut.
    const QString prefix = shownFolder(folder) + QDir::separator();
    QString message = *check.failure;
    if (message.startsWith(prefix)) {
        const qsizetype end = message.indexOf(QStringLiteral(": "), prefix.size());
        // Without a ": " named stays empty and the message is kept, apart from the folder removed
        // at the end.
        const QString named = end < 0 ? QString() : message.mid(prefix.size(), end - prefix.size());
        const QString reason = message.mid(end + 2);
        if (named == check.fileName) {
            // The list shows the file's name beside the verdict already, so the reason is enough.
            message = reason;
        } else if (!named.isEmpty() && !named.contains(QDir::separator())) {
            // The message names another file directly in the folder. Suppose the check of A.xml
            // fails with "/cfg/a/B.xml: cannot open": if B.xml has a failing line of its own,
            // A.xml says only that it needs B.xml; otherwise "(cannot open)" is added, so that the
            // reason appears somewhere on the sheet.
            const bool listed = std::any_of(checks.begin(), checks.end(), [&](const FileCheck &other) {
                return other.fileName == named && other.failure;
            });
            message = QStringLiteral("not checked: it needs %1, which could not be read").arg(named) +
                      (listed ? QString() : QStringLiteral(" (%1)").arg(reason));
        }
    }
    // Catches the folder wherever else it occurs, such as in the middle of a message or before a
    // path in a subfolder.
    return message.replace(prefix, QString());
}

// A warning passes the check, so it raises no banner, but it must not read as plain OK.
QString verdictClass(const FileCheck &check) {
    // The returned names must match the .bad, .ok and .warn rules in kStyle. Failure is tested
    // first, so a file with both a failure and warnings shows as bad.
    if (check.failure)
        return QStringLiteral("bad");
    return check.warnings.isEmpty() ? QStringLiteral("ok") : QStringLiteral("warn");
}

QString checksSection(const CommissioningSheet &s) {
    QString html = QStringLiteral("<table class=\"files\">\n");
    for (const FileCheck &check : s.checks) {
        // Escaped once and used twice: as the cell's text, which the style cuts with an ellipsis
        // when it is too long for one line, and as the tooltip that holds the full text.
        const QString verdict = esc(verdictText(check, s.checks, s.folder));
        html += QStringLiteral("<tr><th>%1</th><td class=\"%2\" title=\"%3\">%3</td></tr>\n")
                    .arg(esc(check.fileName), verdictClass(check), verdict);
    }
    return html + QStringLiteral("</table>\n");
}

// Why the configuration must not be commissioned, before anything else on the page.
QString refusalBanner(const CommissioningSheet &s) {
    // Counts failures alone, so a file with nothing but warnings does not add to the figure in the
    // banner.
    const auto failing = std::count_if(s.checks.begin(), s.checks.end(), [](const FileCheck &c) { return c.failure; });
    QString html = QStringLiteral("<div class=\"refused\"><strong>This configuration must not be "
                                  "commissioned:</strong> the configuration check refuses %1 of its %2 files, each "
                                  "listed below with its first failure.")
                       .arg(failing)
                       .arg(s.checks.size());
    // The figures on the sheet come from ParGen.xml: say so when they are not what the converter would run.
    for (const FileCheck &check : s.checks)
        if (s.converter.fault && check.fileName == QLatin1String("ParGen.xml") && check.failure)
            html += QStringLiteral(" ParGen.xml breaks a rule of Set Communication (%1), so the converter would not "
                                   "run with the figures below.")
                        .arg(esc(*check.failure));
    return html + QStringLiteral("</div>\n");
}

// Blank lines to fill in by hand at the converter, one row of cells per list.
QString handLines(const QList<QStringList> &rows) {
    QString html = QStringLiteral("<table class=\"sign\">\n");
    // Each inner list becomes one row: three lists of one label give three rows of a single cell,
    // while the sign-off's two lists of three give two rows of three cells.
    for (const QStringList &labels : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &label : labels)
            html += QStringLiteral("<td>%1</td>").arg(esc(label));
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

} // namespace

// With no checks at all this is false, since any_of finds nothing in an empty list; warnings do
// not refuse either.
bool CommissioningSheet::refused() const {
    return std::any_of(checks.begin(), checks.end(), [](const FileCheck &check) { return bool(check.failure); });
}

// The time is passed in rather than read from the clock, so the same state and time give the same
// date line on the sheet.
CommissioningSheet gatherCommissioningSheet(const UComon &state, const QDateTime &written) {
    CommissioningSheet s;
    // The name is the last part of the folder path: "/cfg/Line1" gives "Line1". After a trailing
    // slash fileName() would be empty, so the path must come without one.
    s.configurationName = QFileInfo(state.Folder_Project).fileName();
    s.folder = state.Folder_Project;
    s.written = written;
    s.converter = readConfiguredConverter(state);
    QFile disk(USaveBincc::imagePath(state));
    // When the file cannot be opened, as before the image is first written, imageOnDisk stays
    // unset and imageSection takes its first branch.
    if (disk.open(QIODevice::ReadOnly))
        s.imageOnDisk = disk.read(USaveBincc::Image_Size + 1); // one more: a longer file differs
    s.checks = checkConfigurationFiles(state.Folder_Project, state.Text_Table);
    return s;
}

QString commissioningSheetHtml(const CommissioningSheet &s) {
    const ConfiguredConverter &c = s.converter;
    // Escaped here for the title and the heading. identityTable gets the raw name instead, as it
    // escapes for itself.
    const QString name = esc(s.configurationName);
    // kStyle is inserted by the same single pass as the name, so the percent signs in its widths
    // are left alone. It is read as Latin-1 and must stay within that character set.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                                  "<title>Commissioning sheet: %1</title>\n<style>\n%2\n</style>\n</head>\n<body>\n")
                       .arg(name, QLatin1String(kStyle));
    html += QStringLiteral("<h1>Commissioning sheet: %1</h1>\n<p class=\"sub\">%2 (%3), written %4 by %5 %6</p>\n")
                .arg(name, esc(ConverterIdentity::ProductName), esc(ConverterIdentity::Catalog),
                     esc(s.written.toString(QStringLiteral("yyyy-MM-dd HH:mm"))), UComon::SW_Code, UComon::SW_Version);
    // A refused configuration still gets its full sheet, so that the file list can show what to
    // correct.
    if (s.refused())
        html += refusalBanner(s);
    html += QStringLiteral("<h2>Data path</h2>\n") + dataPath(c);
    // The two halves of a "cols" block stand side by side; each opens and closes its own div, so a
    // section added here must keep the tags balanced.
    html += QStringLiteral("<div class=\"cols\">\n<div>\n<h2>EtherNet/IP (adapter)</h2>\n") + etherNetIpTable(c) +
            QStringLiteral("</div>\n<div>\n<h2>DeviceNet (slave)</h2>\n") + deviceNetTable(c) +
            QStringLiteral("</div>\n</div>\n");
    html += QStringLiteral("<div class=\"cols\">\n<div>\n<h2>Identity and keying (both EDS files)</h2>\n") +
            identityTable(s.configurationName) + QStringLiteral("</div>\n<div>\n<h2>Converter on site</h2>\n") +
            handLines({{QStringLiteral("Serial number")},
                       {QStringLiteral("MAC address")},
                       {QStringLiteral("Firmware version")}}) +
            QStringLiteral("</div>\n</div>\n");
    html += QStringLiteral("<h2>Configuration image</h2>\n") + imageSection(s);
    // arg belongs to the heading alone and runs before the +, so a percent sign in a verdict is
    // not touched.
    html += QStringLiteral("<h2>Configuration files in %1</h2>\n").arg(esc(shownFolder(s.folder))) + checksSection(s);
    html += QStringLiteral("<h2>Sign-off</h2>\n") +
            handLines({{QStringLiteral("Commissioned by"), QStringLiteral("Date"), QStringLiteral("Signature")},
                       {QStringLiteral("Checked by"), QStringLiteral("Date"), QStringLiteral("Signature")}});
    return html + QStringLiteral("</body>\n</html>\n");
}

QByteArray commissioningSheetBytes(const CommissioningSheet &sheet) {
    // The encoding must agree with the charset declared in the page's head: the arrows and middle
    // dots in the tables and the drawing are not ASCII.
    return commissioningSheetHtml(sheet).toUtf8();
}
