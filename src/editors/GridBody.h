#pragma once

#include "editors/EditorBody.h"
#include "editors/EditorFile.h"

#include <QList>

class EditorGrid;
class QTabWidget;

// The body of the table editors: one grid, or two tab sheets with a grid each,
// over the tables of the editor's file.
class GridBody : public EditorBody {
    Q_OBJECT
public:
    GridBody(QWidget *parent, const EditorDeclaration &declaration, UComon &state, IMessages &messages);
    ~GridBody() override;

    void applyTexts(const QStringList &texts) override;
    void load() override;
    std::optional<QString> validate() override;
    void save() override;
    QStringList savedFiles() const override;

    EditorFile &file() { return m_file; }
    EditorGrid *grid(int table) const { return m_grids.at(table); }
    int activeTable() const;
    // The copy flag of a table: set by Copy Row in that table, cleared by load.
    bool copied(int table) const { return m_copied.at(table); }
    const QList<qint32> &sizes() const { return m_sizes; }

    void insertRow();
    void deleteRow(int confirmText);
    void copyRow();
    void pasteRow();
    void runExtra(const EditorExtraButton &button);

private:
    EditorFile m_file;
    QTabWidget *PageControl1 = nullptr;
    QList<EditorGrid *> m_grids;
    QList<bool> m_copied;
    QList<qint32> m_sizes;
};
