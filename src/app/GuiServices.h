#pragma once

#include "app/Services.h"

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
