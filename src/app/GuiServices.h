#pragma once

#include "base/Services.h"

#include <memory>

// Message boxes shown over the active window.
class GuiMessages : public IMessages {
public:
    void error(const QString &text) override;
    bool question(const QString &text) override;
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
    RealServices();
    ~RealServices();
    RealServices(const RealServices &) = delete;
    RealServices &operator=(const RealServices &) = delete;
    Services &services() { return m_services; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    Services m_services;
};
