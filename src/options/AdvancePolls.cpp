/*
 * Holds the contents of two grids with one row per poll and moves states between them and the
 * command layer. Decoded replies fill the read column, the user or a copy fills the write column,
 * and the write column is turned into the list a write request is made from. Grid rows count from
 * 1 and polls from 0, so poll i sits in row i + 1 throughout.
 */
#include "options/AdvancePolls.h"

#include "options/AdvanceCommands.h"

namespace {

using AdvanceCommands::Polls;

EditorColumn column(int header, int width, bool readOnly) {
    EditorColumn c;
    c.header = header;
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

// Rows stand for the polls 0..1023; column 0 shows the poll number.
TableDefinition pollTable(const char *name, int numberHeader, QList<EditorColumn> columns) {
    TableDefinition t;
    t.gridName = QLatin1String(name);
    t.numberHeader = numberHeader;
    t.firstNumber = 0;
    t.rows = Polls;
    t.keyColumn = 0;
    t.columns = std::move(columns);
    return t;
}

TableDefinition statusTable() {
    EditorColumn write = column(1212, 85, false);
    write.kind = CellKind::List;
    write.items = {AdvancePolls::Enable, AdvancePolls::Disable};
    // The order of this list fixes the column numbers used below: 1 is the state read, 2 the state
    // to write, 3 the description.
    return pollTable("ACG", 1210, {column(1211, 85, true), write, column(1213, 390, true)});
}

TableDefinition errorsTable() {
    return pollTable("ACG2", 1215, {column(1216, 85, true), column(1217, 475, true)});
}

} // namespace

AdvancePolls::AdvancePolls() : m_status(statusTable()), m_errors(errorsTable()) {}

void AdvancePolls::showDescriptions(const QStringList &descriptions) {
    // Resetting all rows first lets the second loop stop at the end of the list: with three
    // descriptions, rows 4 to 1024 stay blank.
    for (int r = 1; r <= Polls; ++r) {
        m_status.setCell(2, r, Enable);
        m_status.setCell(3, r, QString());
        // The errors grid shows the same descriptions; none may outlive its poll.
        m_errors.setCell(2, r, QString());
    }
    for (int i = 0; i < descriptions.size() && i < Polls; ++i) {
        m_status.setCell(3, i + 1, descriptions.at(i));
        m_errors.setCell(2, i + 1, descriptions.at(i));
    }
}

QList<bool> AdvancePolls::disabledToWrite() const {
    QList<bool> disabled(Polls);
    for (int r = 1; r <= Polls; ++r)
        disabled[r - 1] = m_status.cell(2, r) == Disable;
    return disabled;
}

void AdvancePolls::copyReadToWrite() {
    for (int r = 1; r <= Polls; ++r) {
        const QString read = m_status.cell(1, r);
        // The read column may still hold something other than the two words, which must not reach
        // the list column.
        if (read == Enable || read == Disable)
            m_status.setCell(2, r, read);
    }
}

void AdvancePolls::showReply(const AdvanceCommands::Reply &reply) {
    switch (reply.kind) {
    case AdvanceCommands::Reply::Status:
        // Rows past the end of a short reply keep what an earlier reply put there.
        for (int i = 0; i < reply.disabled.size() && i < Polls; ++i)
            m_status.setCell(1, i + 1, reply.disabled.at(i) ? Disable : Enable);
        break;
    case AdvanceCommands::Reply::Errors:
        for (int i = 0; i < reply.counters.size() && i < Polls; ++i)
            m_errors.setCell(1, i + 1, QString::number(reply.counters.at(i)));
        break;
    default:
        break;
    }
}
