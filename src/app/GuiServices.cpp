/*
 * Implements the program's service interfaces with Qt dialogs and desktop calls, and gathers them
 * with the platform classes into one table of pointers. RealServices owns the objects and hands
 * out only their addresses, so the table is valid only as long as it lives. Before each box,
 * GuiMessages brings Qt's own texts into line with the text table's language through the
 * QtTranslation it keeps.
 */
#include "app/GuiServices.h"

#include "base/UComon.h"
#include "lang/QtLanguage.h"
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
#include <QTranslator>
#include <QUrl>

QtTranslation::QtTranslation() = default;

QtTranslation::~QtTranslation() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

void QtTranslation::follow(const QString &programFolder, const QString &language) {
    // The flag tells a first call from a repeat, as a fresh m_language is empty and would match an
    // empty name. A language that failed to load counts as followed too, so it is not tried again
    // until the name changes.
    if (m_followed && language == m_language)
        return;
    m_followed = true;
    m_language = language;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const QString code = qtLanguageCode(language);
    if (code.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    // Kept only when both loading and installing succeed; otherwise the local pointer frees it
    // and, with the previous one already removed, Qt's texts stay in English.
    if (translator->load(qtTranslationFile(programFolder, code)) &&
        QCoreApplication::installTranslator(translator.get()))
        m_translator = std::move(translator);
}

void GuiMessages::error(const QString &text) {
    // Comes before the box is built, so that its standard buttons take their labels from the right
    // translation.
    m_translation.follow(m_state.Program_Folder, m_state.Text_Language);
    QMessageBox box(QMessageBox::Critical, m_state.T(98), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool GuiMessages::question(const QString &text) {
    m_translation.follow(m_state.Program_Folder, m_state.Text_Language);
    QMessageBox box(QMessageBox::Question, m_state.T(99), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Every question asks before something is dropped or changed: Enter and Escape answer No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void GuiUrlOpener::open(const QString &url) {
    QDesktopServices::openUrl(QUrl(url));
}

std::optional<QString> GuiSaveFileDialog::savePath(const QString &filter, const QString &initialFolder,
                                                   const QString &suggestedName) {
    // A file path as the start preselects its name in the folder.
    const QString start = suggestedName.isEmpty() ? initialFolder : QDir(initialFolder).filePath(suggestedName);
    // The dialog returns an existing file's path without asking, which leaves any overwrite
    // question to the caller.
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), start, filter, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    // Qt reports a cancelled dialog as an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Lives on the heap behind m_parts, so the addresses stored in m_services stay fixed. The state is
// held by reference and must outlive it.
struct RealServices::Parts {
    explicit Parts(const UComon &state) : messages(state) {}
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

RealServices::RealServices(const UComon &state) : m_parts(std::make_unique<Parts>(state)) {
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

// Defaulted here because unique_ptr needs the complete Parts to delete it.
RealServices::~RealServices() = default;
