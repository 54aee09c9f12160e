#include "base/SettingsFile.h"

#include "base/CqError.h"
#include "base/ReadBack.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "base/XmlLimits.h"

#include <QDomDocument>
#include <QFile>
#include <optional>

namespace {

// Looks a value up two levels below the root; nothing when a step is missing.
std::optional<QString> lookUp(const QDomElement &root, const char *group, const char *item) {
    const QDomElement element = root.firstChildElement(QLatin1String(group)).firstChildElement(QLatin1String(item));
    if (element.isNull())
        return std::nullopt;
    return element.text();
}

void readText(const QDomElement &root, const char *group, const char *item, QString &value) {
    if (auto text = lookUp(root, group, item))
        value = *text;
}

void readFlag(const QDomElement &root, const char *item, bool &value) {
    if (auto text = lookUp(root, "lastinternet", item))
        value = (*text == QLatin1String("1"));
}

void addItem(QDomDocument &doc, QDomElement &parent, const char *name, const QString &text) {
    QDomElement element = doc.createElement(QLatin1String(name));
    if (!text.isEmpty())
        element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}

QDomElement addGroup(QDomDocument &doc, QDomElement &root, const char *name) {
    QDomElement group = doc.createElement(QLatin1String(name));
    root.appendChild(group);
    return group;
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

namespace SettingsFile {

SettingsValues parse(const QByteArray &bytes) {
    SettingsValues values;
    QDomDocument doc;
    // Oversized or absurdly nested counts as unreadable, like a file that is not well-formed.
    if (XmlLimits::refusal(bytes, XmlLimits::MaxSmallFileBytes) || !XmlLimits::setContentKeepingBlanks(doc, bytes))
        return values;
    const QDomElement root = doc.documentElement();
    readText(root, "lastproj", "projectname", values.projectname);
    readText(root, "lastipadd", "ipaddress", values.ipaddress);
    readText(root, "lastlang", "language", values.language);
    readFlag(root, "enable_internet", values.enable_internet);
    readFlag(root, "enable_update", values.enable_update);
    readFlag(root, "enable_jump_field_tables", values.enable_jump_field_tables);
    readFlag(root, "Double_Click_Auto_Size", values.Double_Click_Auto_Size);
    return values;
}

QByteArray serialize(const SettingsValues &values) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Conf_Settings"));
    doc.appendChild(root);
    QDomElement proj = addGroup(doc, root, "lastproj");
    addItem(doc, proj, "projectname", values.projectname);
    QDomElement ip = addGroup(doc, root, "lastipadd");
    addItem(doc, ip, "ipaddress", values.ipaddress);
    QDomElement lang = addGroup(doc, root, "lastlang");
    addItem(doc, lang, "language", values.language);
    QDomElement flags = addGroup(doc, root, "lastinternet");
    addItem(doc, flags, "enable_internet", flagText(values.enable_internet));
    addItem(doc, flags, "enable_update", flagText(values.enable_update));
    addItem(doc, flags, "enable_jump_field_tables", flagText(values.enable_jump_field_tables));
    addItem(doc, flags, "Double_Click_Auto_Size", flagText(values.Double_Click_Auto_Size));
    for (const QString *text : {&values.projectname, &values.ipaddress, &values.language}) {
        if (!XmlLimits::isXmlText(*text))
            throw CqError(QStringLiteral("The settings were not saved: a value holds a control character"));
    }
    const QByteArray bytes = doc.toByteArray(-1);
    return readableOrThrow(bytes, XmlLimits::MaxSmallFileBytes, QStringLiteral("The settings file"));
}

SettingsValues fromState(const UComon &state) {
    SettingsValues v;
    v.projectname = state.Name_Project;
    v.ipaddress = state.Last_IP_Address;
    v.language = state.Language_Name;
    v.enable_internet = state.enable_internet;
    v.enable_update = state.enable_update;
    v.enable_jump_field_tables = state.enable_jump_field_tables;
    v.Double_Click_Auto_Size = state.Double_Click_Auto_Size;
    return v;
}

void toState(const SettingsValues &values, UComon &state) {
    state.Name_Project = values.projectname;
    state.Last_IP_Address = values.ipaddress;
    state.Language_Name = values.language;
    state.enable_internet = values.enable_internet;
    state.enable_update = values.enable_update;
    state.enable_jump_field_tables = values.enable_jump_field_tables;
    state.Double_Click_Auto_Size = values.Double_Click_Auto_Size;
}

void load(UComon &state) {
    QFile file(state.settingsPath());
    SettingsValues values;
    // A file that cannot be opened counts as missing.
    if (file.open(QIODevice::ReadOnly))
        values = parse(XmlLimits::readBounded(file, XmlLimits::MaxSmallFileBytes));
    toState(values, state);
}

void save(const UComon &state) {
    writeFileAtomically(state.settingsPath(), serialize(fromState(state)));
}

void save(const UComon &state, QIODevice &device, const QString &nameForMessage) {
    writeAll(device, serialize(fromState(state)), nameForMessage);
}

} // namespace SettingsFile
