#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QWidget;
class TFVelmoraneFirmWare;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFParGen;
class TFSoftOptions;
class TFBootTCP;
class TFAdvanceFunctions;
class EditorFrame;

// The program's windows, created once at start-up in this order and kept until
// it ends; null until it is created.
struct TWindows {
    TFVelmoraneFirmWare *FVelmoraneFirmWare = nullptr;
    TFNew_Project *FNew_Project = nullptr;
    TFOpenConf *FOpenConf = nullptr;
    TFAbout *FAbout = nullptr;
    TFParGen *FParGen = nullptr;
    TFSoftOptions *FSoftOptions = nullptr;
    TFBootTCP *FBootTCP = nullptr;
    TFAdvanceFunctions *FAdvanceFunctions = nullptr;
    // The table editors by window class ("TFSetAccess", ...).
    QHash<QString, EditorFrame *> editors;
    // Every window by class, in creation order.
    QList<QPair<QString, QWidget *>> created;

    EditorFrame *editor(const QString &windowClass) const { return editors.value(windowClass); }
    QWidget *window(const QString &windowClass) const;
};
