#pragma once

#include "base/Services.h"
#include "editors/EditorDeclaration.h"
#include "widgets/LateBuiltDialog.h"

#include <QList>
#include <QStringList>

class EditorBody;
class EditorFile;
class EditorGrid;
class GridBody;
class LbButton;
class QVBoxLayout;
class TitlePanel;
class UComon;

// The window every table editor shares, built from the editor's declaration:
// title panel, a body (grids or byte map) and the button bar. It owns the
// lifecycle: created with the program, its body built on its first showing,
// loaded on every real opening, validated and saved on OK; Cancel saves nothing.
class EditorFrame : public LateBuiltDialog {
    Q_OBJECT
public:
    EditorFrame(UComon &state, IMessages &messages, QWidget *parent, const EditorDeclaration &declaration);
    ~EditorFrame() override;

    const EditorDeclaration &declaration() const { return m_declaration; }
    void Set_Lang();
    bool Controllo_dati();

    // The body, built now with the window's other controls if it was never shown.
    EditorBody *body();
    bool bodyBuilt() const { return m_body != nullptr; }
    // The grid body of a table editor; nullptr for a byte map.
    GridBody *gridBody();
    // Shortcuts into the grid body for table editors.
    EditorFile &file();
    EditorGrid *grid(int table);
    int activeTable();
    bool copied(int table);

    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

protected:
    void showEvent(QShowEvent *event) override;
    void FormShow();

private:
    void FormCreate();
    void buildControls() override;
    void buildBar();
    LbButton *addButton(QWidget *bar, const QString &name, int index);
    void guarded(const std::function<void()> &action);
    void applyControlTexts();

    UComon &m_state;
    IMessages &m_messages;
    const EditorDeclaration &m_declaration;
    // The text table as this window last applied it; a body built later takes
    // its texts from here, so it shows the language the window was labelled in.
    QStringList m_texts;
    QVBoxLayout *m_layout = nullptr;
    TitlePanel *m_title = nullptr;
    QWidget *m_bar = nullptr;
    EditorBody *m_body = nullptr;
    LbButton *Btn_OK = nullptr;
    LbButton *Btn_Cancel = nullptr;
    LbButton *Btn_DelRow = nullptr;
    LbButton *Btn_InsRow = nullptr;
    LbButton *Btn_CopyRow = nullptr;
    LbButton *Btn_PasteRow = nullptr;
    QList<LbButton *> m_extra;
    // Files the last load could not read completely: kept beside themselves before the first save.
    QStringList m_unreadable;
};
