#pragma once

#include "base/Services.h"

#include <QString>
#include <memory>

class QTranslator;
class UComon;

// Qt's own texts (the standard buttons' Yes and No) in a language of the
// program, from the translations folder beside it; English where none is there.
class QtTranslation {
public:
    QtTranslation();
    ~QtTranslation();
    QtTranslation(const QtTranslation &) = delete;
    QtTranslation &operator=(const QtTranslation &) = delete;
    // Installs the translation of language (a language file's name), replacing the one before.
    void follow(const QString &programFolder, const QString &language);

private:
    std::unique_ptr<QTranslator> m_translator;
    QString m_language;
    bool m_followed = false;
};

// Message boxes shown over the active window, their titles and buttons in the
// language the text table is in.
class GuiMessages : public IMessages {
public:
    explicit GuiMessages(const UComon &state) : m_state(state) {}
    void error(const QString &text) override;
    bool question(const QString &text) override;

private:
    const UComon &m_state;
    QtTranslation m_translation;
};

// Opens addresses through the desktop's default handler.
class GuiUrlOpener : public IUrlOpener {
public:
    void open(const QString &url) override;
};

// The platform's save-file dialog over the active window.
class GuiSaveFileDialog : public ISaveFileDialog {
public:
    std::optional<QString> savePath(const QString &filter, const QString &initialFolder,
                                    const QString &suggestedName) override;
};

class LocalWallClock : public IWallClock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

// Every real service of the program, as the entry point wires them.
class RealServices {
public:
    explicit RealServices(const UComon &state);
    ~RealServices();
    RealServices(const RealServices &) = delete;
    RealServices &operator=(const RealServices &) = delete;
    Services &services() { return m_services; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    Services m_services;
};
