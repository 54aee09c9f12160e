#pragma once

#include "app/Services.h"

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

class FakeUrlOpener : public IUrlOpener {
public:
    void open(const QString &url) override { opened.append(url); }
    QStringList opened;
};
