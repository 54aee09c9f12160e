#pragma once

#include "base/Services.h"
#include "editors/EditorDeclaration.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class UComon;

// What the editor frame hosts between its title panel and its button bar: the
// grid body for tables, the byte-map body for the two byte-map windows. The
// frame owns the lifecycle: it builds the body on the window's first showing,
// calls load on every real opening, validate and save on OK, and hands it the
// texts of its language.
class EditorBody : public QWidget {
    Q_OBJECT
public:
    EditorBody(QWidget *parent, const EditorDeclaration &declaration, UComon &state, IMessages &messages)
        : QWidget(parent), m_declaration(declaration), m_state(state), m_messages(messages) {}

    // Applies the texts of the text table as it was when the frame last applied
    // its own (the start-up language for windows that are not relabelled).
    virtual void applyTexts(const QStringList &texts) = 0;
    // FormShow: clears, reads limits and loads the files. Throws CqError for
    // the general error display; what was loaded so far stays.
    virtual void load() = 0;
    // The message of the first failing check, shown by the frame; nothing when
    // everything passes; an empty message when the fault was shown already (a
    // byte field refused as the focus left it for OK). The body moves the focus
    // to the place at fault.
    virtual std::optional<QString> validate() = 0;
    // Writes the files; throws CqError when one cannot be written.
    virtual void save() = 0;
    // The files save writes.
    virtual QStringList savedFiles() const = 0;

protected:
    const EditorDeclaration &m_declaration;
    UComon &m_state;
    IMessages &m_messages;
};

// The byte-map body of the raw CAN info windows (defined beside the byte-map model).
EditorBody *createByteMapBody(QWidget *parent, const EditorDeclaration &declaration, UComon &state,
                              IMessages &messages);
