#pragma once

class TFVelmoraneFirmWare;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFParGen;
class TFSetAccess;
class TFSoftOptions;
class TFBootTCP;
class TFAdvanceFunctions;
class TFModbus_TCP_Master_Set_Access;

// The program's windows, created once at start-up in this order and kept until
// it ends. A window not built into this program stays null.
struct TWindows {
    TFVelmoraneFirmWare *FVelmoraneFirmWare = nullptr;
    TFNew_Project *FNew_Project = nullptr;
    TFOpenConf *FOpenConf = nullptr;
    TFAbout *FAbout = nullptr;
    TFParGen *FParGen = nullptr;
    TFSetAccess *FSetAccess = nullptr;
    TFSoftOptions *FSoftOptions = nullptr;
    TFBootTCP *FBootTCP = nullptr;
    TFAdvanceFunctions *FAdvanceFunctions = nullptr;
    TFModbus_TCP_Master_Set_Access *FModbus_TCP_Master_Set_Access = nullptr;
};
