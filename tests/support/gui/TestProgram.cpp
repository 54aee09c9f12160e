/*
 * Builds a program over a temporary folder. The constructor points the services at fakes held by
 * the same object, the file helpers fill the folder, and start() then creates the state and the
 * program. state() and program() dereference what start() creates, so they must not be used before
 * it.
 */
#include "TestProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TestProgram::TestProgram() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    services.messages = &messages;
    services.urls = &urls;
    services.saveDialogs = &saveDialogs;
    services.wallClock = &wallClock;
    services.folders = &folders;
}

// Members are destroyed in reverse order of declaration: the program, then its state, then the
// folder on disk.
TestProgram::~TestProgram() = default;

QString TestProgram::path(const QString &relative) const {
    return QDir(m_dir.path()).filePath(relative);
}

QString TestProgram::shownPath(const QString &relative) const {
    return QDir::toNativeSeparators(path(relative));
}

void TestProgram::writeFile(const QString &relative, const QByteArray &bytes) const {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TestProgram::readFile(const QString &relative) const {
    QFile file(path(relative));
    // A file that cannot be opened reads as empty, so a missing file and an empty one look alike.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TestProgram::makeFolder(const QString &relative) const {
    QDir().mkpath(path(relative));
}

void TestProgram::start() {
    m_state = std::make_unique<UComon>(m_dir.path());
    m_program = std::make_unique<CqProgram>(*m_state, services);
}
