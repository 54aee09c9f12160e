#pragma once

#include "app/Services.h"
#include "editors/EditorDeclaration.h"
#include "editors/EditorFile.h"
#include "editors/TableChecks.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QStringList>
#include <optional>

class EditorGrid;
class LbButton;
class QTabWidget;
class TitlePanel;
class UComon;

// What an editor window declares about its frame.
struct EditorFrameLayout {
    QString objectName;
    QSize clientSize;
    EditorFrameTexts texts;
    QStringList tabSheets; // objectNames of the tab sheets; empty for a one-grid editor
    bool insertDelete = false;
    bool copyPaste = false;
    bool enterAndDoubleClick = false;
};

// The frame every table editor shares: title panel, one grid or two tab
// sheets with a grid each, and the button bar (OK, Cancel, row buttons). It
// loads the editor file when shown, validates and saves on OK, and runs the row
// operations on the active grid. An editor only declares its layout, tables,
// limits and checks.
class TableEditorFrame : public QDialog {
    Q_OBJECT
public:
    TableEditorFrame(UComon &state, Services &services, QWidget *parent, EditorFrameLayout layout, EditorFormat format);
    ~TableEditorFrame() override;

    void Set_Lang();
    bool Controllo_dati();

    EditorFile &file() { return m_file; }
    const EditorFile &file() const { return m_file; }
    EditorGrid *grid(int table) const { return m_grids.at(table); }
    int activeTable() const;
    // The copy flag of a table: set by Copy Row in that table, cleared by FormShow.
    bool copied(int table) const { return m_copied.at(table); }

    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

protected:
    void showEvent(QShowEvent *event) override;
    void FormShow();
    // Reads the limits of the tables (the data-area sizes) and applies them.
    virtual void readLimits() {}
    // The first failing check of the used rows, if any.
    virtual std::optional<RowFailure> checkRows() const = 0;
    virtual QString editorPath() const = 0;

    UComon &m_state;
    Services &m_services;

private:
    void FormCreate();
    void buildGrids(QWidget *area);
    LbButton *addButton(QWidget *bar, const char *name, int index);
    void guarded(void (TableEditorFrame::*action)());

    EditorFrameLayout m_layout;
    EditorFile m_file;
    TitlePanel *m_title = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QList<EditorGrid *> m_grids;
    QList<bool> m_copied;
    LbButton *Btn_OK = nullptr;
    LbButton *Btn_Cancel = nullptr;
    LbButton *Btn_DelRow = nullptr;
    LbButton *Btn_InsRow = nullptr;
    LbButton *Btn_CopyRow = nullptr;
    LbButton *Btn_PasteRow = nullptr;
};
