#pragma once

#include "base/Services.h"

#include <QDir>
#include <QQueue>
#include <QStringList>

// Records every message and answers questions from a queue (No when it is empty).
class FakeMessages : public IMessages {
public:
    void error(const QString &text) override { errors.append(text); }
    bool question(const QString &text) override {
        questions.append(text);
        return answers.isEmpty() ? false : answers.dequeue();
    }
    QStringList errors;
    QStringList questions;
    QQueue<bool> answers;
};

// Answers the save dialog with a prepared path (nothing = Cancel) and records what it was asked.
class FakeSaveDialog : public ISaveFileDialog {
public:
    // "filter @ folder", then " / name" when a name is proposed.
    std::optional<QString> savePath(const QString &filter, const QString &initialFolder,
                                    const QString &suggestedName) override {
        asked.append(filter + QStringLiteral(" @ ") + initialFolder +
                     (suggestedName.isEmpty() ? QString() : QStringLiteral(" / ") + suggestedName));
        return answer;
    }
    std::optional<QString> answer;
    QStringList asked;
};

class FixedWallClock : public IWallClock {
public:
    QDateTime now() override { return time; }
    QDateTime time = QDateTime(QDate(2026, 12, 14), QTime(12, 30));
};

// Every folder writable but those listed (paths compared after cleaning).
class FakeFolderAccess : public IFolderAccess {
public:
    bool canWrite(const QString &folder) override {
        asked.append(folder);
        return !readOnly.contains(QDir::cleanPath(folder));
    }
    void makeReadOnly(const QString &folder) { readOnly.append(QDir::cleanPath(folder)); }
    QStringList readOnly;
    QStringList asked;
};

class FakeUrlOpener : public IUrlOpener {
public:
    void open(const QString &url) override { opened.append(url); }
    QStringList opened;
};
