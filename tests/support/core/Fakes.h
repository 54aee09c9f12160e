#pragma once

#include "base/Services.h"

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
    std::optional<QString> savePath(const QString &filter, const QString &initialFolder) override {
        asked.append(filter + QStringLiteral(" @ ") + initialFolder);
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

class FakeUrlOpener : public IUrlOpener {
public:
    void open(const QString &url) override { opened.append(url); }
    QStringList opened;
};
