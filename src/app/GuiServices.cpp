#include "app/GuiServices.h"

#include "platform/FolderAccess.h"
#include "platform/HttpClient.h"
#include "platform/IcmpPinger.h"
#include "platform/StartProgram.h"
#include "platform/SteadyClock.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

void GuiMessages::error(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool GuiMessages::question(const QString &text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

void GuiUrlOpener::open(const QString &url) {
    QDesktopServices::openUrl(QUrl(url));
}

std::optional<QString> GuiSaveFileDialog::savePath(const QString &filter, const QString &initialFolder,
                                                   const QString &suggestedName) {
    // A file path as the start preselects its name in the folder.
    const QString start = suggestedName.isEmpty() ? initialFolder : QDir(initialFolder).filePath(suggestedName);
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), start, filter, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

struct RealServices::Parts {
    GuiMessages messages;
    GuiUrlOpener urls;
    SteadyClock clock;
    HttpClient http;
    IcmpPinger pinger;
    StartProgram programs;
    GuiSaveFileDialog saveDialogs;
    LocalWallClock wallClock;
    FolderAccess folders;
};

RealServices::RealServices() : m_parts(std::make_unique<Parts>()) {
    m_services.messages = &m_parts->messages;
    m_services.urls = &m_parts->urls;
    m_services.clock = &m_parts->clock;
    m_services.http = &m_parts->http;
    m_services.pinger = &m_parts->pinger;
    m_services.programs = &m_parts->programs;
    m_services.saveDialogs = &m_parts->saveDialogs;
    m_services.folders = &m_parts->folders;
    m_services.wallClock = &m_parts->wallClock;
}

RealServices::~RealServices() = default;
