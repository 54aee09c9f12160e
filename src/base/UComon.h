#pragma once

#include <QString>
#include <QStringList>

// The process-wide state: one object, created by the entry point with the
// program folder and handed to every window.
class UComon {
public:
    explicit UComon(const QString &programFolder);

    // Constants of this build.
    static inline const QString Window_Title =
        QStringLiteral("Quellnet - Velmoran CQ40311 - EtherNet/IP / DeviceNet Slave ");
    static inline const QString SW_Code = QStringLiteral("CQ40311");
    static inline const QString SW_Description = QStringLiteral("EtherNet/IP / DeviceNet Slave - Converter");
    static inline const QString Device_Code = QStringLiteral("GX40311");
    static inline const QString SW_Version = QStringLiteral("1.001");
    static inline const QString Document_Code = QStringLiteral("DK40311");
    // The maker's web site; every link of the program is formed from it.
    static inline const QString Maker_Site = QStringLiteral("https://www.quellnet.com");
    static inline const QString Default_IP_Address = QStringLiteral("192.168.2.205");
    static inline const QString Default_Language = QStringLiteral("English");

    QString homePageUrl() const { return Maker_Site + QStringLiteral("/HOME/default.asp?frompg=") + SW_Code; }

    // Text table: exactly Table_Size entries once loaded.
    QStringList Text_Table;
    int Table_Size = 0;
    // Entry i of the text table; an index outside it reads as empty rather than crash.
    QString T(int i) const { return (i >= 0 && i < Text_Table.size()) ? Text_Table.at(i) : QString(); }

    // Folders, without a trailing separator.
    QString Program_Folder;
    QString Master_Folder;
    QString Projects_Folder;
    QString Language_Folder;

    // Active configuration: both empty, or the name is the last component of the
    // folder, a direct sub-folder of Projects_Folder.
    QString Name_Project;
    QString Folder_Project;
    bool hasActiveProject() const { return !Folder_Project.isEmpty(); }
    // Sets name and folder together; an empty name clears both.
    void setActiveProject(const QString &name);
    // Start-up rule: the remembered name stays active only while it passes
    // isConfigurationName and its folder exists.
    void settleActiveProject();

    QString Last_IP_Address = Default_IP_Address;
    QString Language_Name = Default_Language;
    // The language the text table was last loaded in (Load_Language); it can
    // differ from Language_Name while Software Options tries one out.
    QString Text_Language = Default_Language;
    bool enable_internet = false;
    bool enable_update = false;
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;

    // The parameter file of the active configuration, derived by Set_Files; an
    // editor's file comes from its declaration.
    QString File_ParGen;
    void Set_Files();

    // One copied grid row of the table editors.
    QStringList Row_Clipboard;

    QString settingsPath() const;
    // Creates MASTER, PROJECTS and LANGUAGE when missing; failures are ignored.
    void createFolders() const;

    // True when name can be one folder directly inside PROJECTS (or one file
    // in LANGUAGE) on Windows and Linux alike (PortableName).
    static bool isPlainFolderName(const QString &name);
    // The rule of every configuration name that New, Open and start-up make
    // active: a plain folder name that the settings file can also hold.
    static bool isConfigurationName(const QString &name);
};
