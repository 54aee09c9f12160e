// Table editor benchmark: opens an editor on a full editor file and confirms it
// with OK (validation and save), side by side with a bare QTableView over a
// plain model of the same rows and columns doing the same (parse the file into
// the model, show, first paint; write every cell back), several times; prints
// medians and the ratio. Runs the largest editor (Modbus TCP master, 2 x 512 rows)
// and the DMX editor (512 rows).
// Usage: bench_editors [runs]   (uses the offscreen platform unless DISPLAY is set)
#include "base/UComon.h"
#include "editors/EditorFrame.h"
#include "editors/EditorGrid.h"
#include "editors/EditorRegistry.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Stands in for the user during unattended runs. compare() reads the error count after each OK,
// and since the count is never reset, a single error ends the comparison.
class CountingMessages : public IMessages {
public:
    void error(const QString &text) override {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    // Every question gets false at once, so a timed run never waits for an answer.
    bool question(const QString &) override { return false; }
    int errors = 0;
};

QByteArray modbusFile() {
    QByteArray read;
    QByteArray write;
    for (int i = 0; i < 512; ++i) {
        const QByteArray n = QByteArray::number(i);
        read += "<row IP_Address=\"192.168.1." + QByteArray::number(i % 250) + "\" Port=\"502\" Slave_ID=\"" +
                QByteArray::number(i % 256) + "\" Type=\"Holding Register\" Address=\"" + n +
                "\" NPoint=\"1\" PollTime=\"100\" MaxError=\"3\" Position=\"" + QByteArray::number(i % 498) +
                "\" Bit=\"\" Swap=\"N\" Swap_Word=\"Y\" Mnemonic=\"read poll " + n + "\"/>";
        // Write rows also carry OnChange, which makes 14 attributes against 13 in a read row. The
        // baseline is therefore given 14 columns.
        write += "<row IP_Address=\"10.0.0." + QByteArray::number(i % 250) +
                 "\" Port=\"502\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"" + n +
                 "\" NPoint=\"16\" PollTime=\"0\" OnChange=\"Y\" MaxError=\"0\" Position=\"" +
                 QByteArray::number(i % 490) + "\" Bit=\"3\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"write poll " + n +
                 "\"/>";
    }
    return "<EtherNetIP_to_Modbus_TCP_Master><Modbus_Read>" + read + "</Modbus_Read><Modbus_Write>" + write +
           "</Modbus_Write></EtherNetIP_to_Modbus_TCP_Master>";
}

// Rows sit directly under the root with no section element around them, a case BareEditor::load()
// has to handle.
QByteArray dmxFile() {
    QByteArray rows;
    for (int i = 0; i < 512; ++i)
        rows += "<Row Default_Value=\"" + QByteArray::number(i % 256) + "\" Mnemonic=\"channel\"/>";
    return "<DMX_Default_Values>" + rows + "</DMX_Default_Values>";
}

// The baseline: a plain model of texts.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(int columns) : m_columns(columns) {}
    int rowCount(const QModelIndex & = {}) const override { return static_cast<int>(m_rows.size()); }
    int columnCount(const QModelIndex & = {}) const override { return m_columns; }
    QVariant data(const QModelIndex &i, int role) const override {
        // value() gives an empty string past the end of a short row, so the 13-attribute read rows
        // can be shown in 14 columns.
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(m_rows[i.row()].value(i.column()))
                                                               : QVariant();
    }
    void setRows(QList<QStringList> rows) {
        // The rows may only change between begin and end of the reset, which makes the attached
        // view drop its old indexes and read the new row count.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<QStringList> &rows() const { return m_rows; }

private:
    int m_columns;
    QList<QStringList> m_rows;
};

// A dialog of bare table views, one per section of the file, that loads and saves it.
class BareEditor : public QWidget {
public:
    BareEditor(int tables, int columns) {
        auto *layout = new QVBoxLayout(this);
        auto *tabs = new QTabWidget(this);
        layout->addWidget(tabs);
        for (int t = 0; t < tables; ++t) {
            // setModel() does not take ownership, so the models live in m_models, while the
            // layout, tabs and views belong to their Qt parents.
            m_models.push_back(std::make_unique<PlainModel>(columns));
            auto *view = new QTableView(tabs);
            view->setModel(m_models.back().get());
            tabs->addTab(view, QString::number(t));
        }
        resize(980, 337);
    }
    void load(const QString &path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&f);
        // Rows are gathered here first and handed over at the end, so each model is reset once and
        // not once per row.
        std::vector<QList<QStringList>> rows(m_models.size());
        int section = -1;
        while (!xml.atEnd()) {
            // An element with attributes is a row; one without, other than the root, opens the
            // next section. In the Modbus file Modbus_Read moves section from -1 to 0 and
            // Modbus_Write to 1. The clamp keeps extra sections in the last table.
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.attributes().isEmpty()) {
                if (xml.tokenType() == QXmlStreamReader::StartElement && xml.name() != m_root)
                    section = std::min<int>(section + 1, static_cast<int>(m_models.size()) - 1);
                continue;
            }
            QStringList row;
            // Attribute names are dropped; the position in the element decides the column.
            for (const auto &a : xml.attributes())
                row.append(a.value().toString());
            // section is still -1 when rows come straight under the root, as in the DMX file, and
            // they then go to the first table.
            rows[std::max(section, 0)].append(row);
        }
        for (size_t t = 0; t < m_models.size(); ++t)
            m_models[t]->setRows(rows[t]);
    }
    void save(const QString &path) const {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        QXmlStreamWriter w(&f);
        w.writeStartElement(m_root);
        for (const auto &m : m_models) {
            w.writeStartElement(QStringLiteral("section"));
            for (const QStringList &row : m->rows()) {
                w.writeStartElement(QStringLiteral("row"));
                // The names were not kept, so attributes become a0, a1 and so on. The result has
                // the same cells but is no longer in the editor's format.
                for (int c = 0; c < row.size(); ++c)
                    w.writeAttribute(QStringLiteral("a%1").arg(c), row[c]);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        // QSaveFile writes to a temporary file and only replaces the target on commit; without
        // this call the output is discarded.
        f.commit();
    }
    // Must be set before load(). If it did not match the Modbus root, the root would count as
    // section 0 and both lists would land in table 1.
    QString m_root;

private:
    std::vector<std::unique_ptr<PlainModel>> m_models;
};

struct Stats {
    double median;
    double max;
};

// Needs at least one sample. With the default 21 runs the median is index 10, the true middle.
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

struct Timing {
    double open;
    double ok;
};

// Runs open and OK once; open includes the layout and first paint.
Timing timeOnce(const std::function<void()> &open, const std::function<void()> &ok) {
    QElapsedTimer t;
    t.start();
    open();
    // show() only queues part of the work; handling the events here brings layout and painting
    // into the open time.
    QApplication::processEvents();
    const double o = t.nsecsElapsed() / 1e6;
    t.restart();
    ok();
    const double k = t.nsecsElapsed() / 1e6;
    // Events left by OK are handled outside the timing, so they don't add to the next open
    // measurement.
    QApplication::processEvents();
    return {o, k};
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    // The QFile is closed and flushed when the function returns, so the bytes are on file before
    // an editor reads them.
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// Interleaves the editor and the baseline run by run and prints both.
int compare(UComon &state, const char *windowClass, const QByteArray &file, int tables, int columns, int runs) {
    // Return codes: 4 for an unknown window class, 1 when an input file can't be written, 3 when
    // the editor doesn't accept OK, 0 on success.
    const EditorDeclaration *d = EditorRegistry::find(QLatin1String(windowClass));
    if (!d)
        return 4;
    CountingMessages messages;
    Services services;
    services.messages = &messages;
    // Both windows are built once, untimed, and reused for all runs.
    EditorFrame editor(state, messages, nullptr, *d);
    BareEditor bare(tables, columns);
    bare.m_root = d->format.root;
    const QString path = d->path(state);
    const QString barePath = path + QStringLiteral(".bare");
    std::vector<double> eo, ek, bo, bk;
    for (int i = 0; i < runs; ++i) {
        // Both inputs are written afresh each round because OK saves over them, and the baseline's
        // save changes the attribute names.
        if (!writeFile(path, file) || !writeFile(barePath, file))
            return 1;
        const Timing e = timeOnce([&] { editor.show(); }, [&] { editor.Btn_OKClick(); });
        // A window still open after OK means the save did not go through, so its time would not be
        // comparable.
        if (editor.isVisible() || messages.errors != 0)
            return 3;
        const Timing b = timeOnce(
            [&] {
                bare.load(barePath);
                bare.show();
            },
            [&] {
                bare.save(barePath);
                bare.hide();
            });
        eo.push_back(e.open);
        ek.push_back(e.ok);
        bo.push_back(b.open);
        bk.push_back(b.ok);
    }
    // a and b are the editor's open and OK, c and k the baseline's.
    const Stats a = stats(eo), b = stats(ek), c = stats(bo), k = stats(bk);
    std::printf("%s, %d table(s) x %d rows, %d runs (medians)\n", windowClass, tables, d->format.tables.first().rows,
                runs);
    std::printf("  open: editor %.1f ms, bare QTableView %.1f ms, ratio %.2fx\n", a.median, c.median,
                a.median / c.median);
    std::printf("  OK:   editor %.1f ms, bare QTableView %.1f ms, ratio %.2fx\n", b.median, k.median,
                b.median / k.median);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    // Has to happen before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi() gives 0 for text that is not a number, which becomes 1 run; stats() relies on there
    // being at least one.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

    QTemporaryDir program;
    UComon state(program.path());
    state.createFolders();
    Load_Default_Texts(state);
    QDir(state.Projects_Folder).mkdir(QStringLiteral("Bench"));
    state.setActiveProject(QStringLiteral("Bench"));
    // The project is made and activated before Set_Files(), and all of it before compare() asks
    // the declaration for its path.
    state.Set_Files();
    if (const int r = compare(state, "TFModbus_TCP_Master_Set_Access", modbusFile(), 2, 14, runs))
        return r;
    return compare(state, "TFDMXDefVal", dmxFile(), 1, 2, runs);
}
