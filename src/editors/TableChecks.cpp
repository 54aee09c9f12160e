/*
 * Builds lists of row checks and runs them over a table. Rules turns attribute names into grid
 * columns while the list is being built, so the finished checks hold only column numbers and
 * copied values and can outlive it. Validation then walks the used rows, passing one shared state
 * to each check, and stops at the first failure. That failure carries text indexes, which are
 * turned into a message only when it is shown. The order in which checks are added decides which
 * error the user sees first.
 */
#include "editors/TableChecks.h"

#include "base/IntegerText.h"
#include "base/UComon.h"

#include <stdexcept>

std::optional<RowFailure> validateRows(const EditorTable &table, const TableRules &rules) {
    const int used = table.usedRows();
    // Fresh for each call, so a running total never carries over from an earlier validation.
    CheckState state;
    for (int r = 1; r <= used; ++r) {
        for (const NamedCheck &named : rules.checks) {
            if (const std::optional<CheckFailure> f = named.check(table, r, state)) {
                // A bare failure gets prefix -1, which makes failureText() leave out the row
                // number as well; the row is still recorded. The table index stays 0 here, since
                // the rules do not know which table of the editor they belong to.
                RowFailure failure{f->bare ? -1 : rules.prefix, r, f->message, f->bound};
                failure.column = named.column;
                return failure;
            }
        }
    }
    return std::nullopt;
}

QString failureText(const QStringList &texts, const RowFailure &failure) {
    // An index outside the text table gives an empty string, so a missing text shortens the
    // message instead of failing.
    const auto t = [&](int i) { return i >= 0 && i < texts.size() ? texts.at(i) : QString(); };
    QString text;
    if (failure.prefix >= 0)
        text = t(failure.prefix) + QString::number(failure.row);
    return text + t(failure.message) + failure.bound;
}

QString failureText(const UComon &state, const RowFailure &failure) {
    return failureText(state.Text_Table, failure);
}

// With the default fallback, an unreadable cell and a cell holding -1 look the same to the caller.
qint32 cellNumber(const EditorTable &table, int col, int row, qint32 fallback) {
    return integerTextOr(table.cell(col, row), fallback);
}

CellCheck rangeCheck(int col, qint64 min, qint64 max, int message, bool appendMax) {
    return [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
        const qint64 v = cellNumber(t, col, row);
        // Unreadable text arrives as -1, so it is rejected only while -1 lies outside the range:
        // 0..255 refuses it, -5..5 would accept it.
        if (v >= min && v <= max)
            return std::nullopt;
        return CheckFailure{message, appendMax ? QString::number(max) : QString()};
    };
}

CellCheck notEmptyCheck(int col, int message) {
    return [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
        // A cell of blanks passes here; notBlank() is the stricter check.
        if (!t.cell(col, row).isEmpty())
            return std::nullopt;
        return CheckFailure{message, {}};
    };
}

// The table is held by reference, so the definition must live as long as this object, though not
// as long as the checks it produces.
Rules::Rules(const TableDefinition &table, int prefix) : m_table(table) {
    m_rules.prefix = prefix;
}

int Rules::col(const QString &attribute) const {
    for (qsizetype i = 0; i < m_table.columns.size(); ++i) {
        if (m_table.columns.at(i).attribute == attribute)
            return static_cast<int>(i) + 1;
    }
    throw std::invalid_argument("no column \"" + attribute.toStdString() + "\" in " + m_table.gridName.toStdString());
}

Rules &Rules::range(const QString &attribute, qint64 min, qint64 max, int message, bool appendMax) {
    const int c = col(attribute);
    m_rules.checks.append({rangeCheck(c, min, max, message, appendMax), c});
    return *this;
}

Rules &Rules::notEmpty(const QString &attribute, int message) {
    const int c = col(attribute);
    m_rules.checks.append({notEmptyCheck(c, message), c});
    return *this;
}

Rules &Rules::notBlank(const QString &attribute, int message) {
    const int c = col(attribute);
    return add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            if (t.isBlank(c, row))
                return CheckFailure{message, {}};
            return std::nullopt;
        },
        attribute);
}

Rules &Rules::oneOf(const QString &attribute, const QList<qint64> &values, int message) {
    const int c = col(attribute);
    return add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            // Do not list -1 among the values, or unreadable cells would pass.
            if (values.contains(cellNumber(t, c, row)))
                return std::nullopt;
            return CheckFailure{message, {}};
        },
        attribute);
}

Rules &Rules::oneOfTexts(const QString &attribute, const QStringList &texts, int message) {
    const int c = col(attribute);
    return add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            // The cell is upper-cased but texts is not, so an entry with small letters can never
            // match.
            if (texts.contains(t.cell(c, row).trimmed().toUpper()))
                return std::nullopt;
            return CheckFailure{message, {}};
        },
        attribute);
}

Rules &Rules::when(const RowPredicate &predicate, const std::function<void(Rules &)> &body) {
    // The body fills a separate list over the same table, and each of its checks is then wrapped
    // with the predicate and appended in order, keeping its column. Nested calls combine their
    // predicates. A total() inside the body counts only the rows where the predicate holds.
    Rules inner(m_table, m_rules.prefix);
    body(inner);
    for (const NamedCheck &named : inner.m_rules.checks) {
        const CellCheck check = named.check;
        m_rules.checks.append(
            {[predicate, check](const EditorTable &t, int row, CheckState &state) -> std::optional<CheckFailure> {
                 if (!predicate(t, row))
                     return std::nullopt;
                 return check(t, row, state);
             },
             named.column});
    }
    return *this;
}

Rules &Rules::total(const RowBytes &bytes, qint64 limit, int message) {
    m_rules.checks.append({[=](const EditorTable &t, int row, CheckState &state) -> std::optional<CheckFailure> {
                               // Changes the shared state, so the result depends on the rows
                               // before this one: with limit 500, a row of 8 bytes after 496 gives
                               // 504 and fails, though the row itself may be fine. That is why the
                               // failure is bare and names no column. A second total() in the same
                               // list would add to the same sum.
                               state.total += bytes(t, row);
                               if (state.total <= limit)
                                   return std::nullopt;
                               return CheckFailure{message, QString::number(limit), true};
                           },
                           0});
    return *this;
}

Rules &Rules::add(const CellCheck &check, const QString &attribute) {
    // Without an attribute the check gets column 0, so the failure names no cell.
    m_rules.checks.append({check, attribute.isEmpty() ? 0 : col(attribute)});
    return *this;
}

RowPredicate Rules::ticked(const QString &attribute) const {
    const int c = col(attribute);
    // No trimming or change of case: "y" or " Y" counts as not ticked.
    return [c](const EditorTable &t, int row) { return t.cell(c, row) == QLatin1String("Y"); };
}

RowPredicate Rules::textIs(const QString &attribute, const QString &text) const {
    const int c = col(attribute);
    // text must be passed trimmed and in capitals, since only the cell is normalised.
    return [c, text](const EditorTable &t, int row) { return t.cell(c, row).trimmed().toUpper() == text; };
}
