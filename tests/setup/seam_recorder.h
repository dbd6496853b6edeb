#pragma once

#include "setup/seams.h"

#include <QList>
#include <QStringList>
#include <functional>

// Answers the installer's message boxes, folder picker and program end while it lives, and
// records what the installer asked.
struct SeamRecorder {
    struct Message {
        QWidget* parent;
        qb::setup::MessageKind kind;
        QString text;
        QString state; // what `stateAtMessage` returned when the message came
    };

    QList<Message> messages;
    QStringList pickerTitles;
    QList<QWidget*> pickerParents;
    QList<int> exitCodes;
    QString pickerAnswer;                    // what the folder picker returns
    std::function<QString()> stateAtMessage; // optional
    std::function<void()> onMessage;         // optional, runs after recording

    SeamRecorder() {
        qb::setup::showMessageBox = [this](QWidget* parent, qb::setup::MessageKind kind,
                                           const QString& text) {
            messages.append({parent, kind, text, stateAtMessage ? stateAtMessage() : QString()});
            if (onMessage)
                onMessage();
        };
        qb::setup::pickFolder = [this](QWidget* parent, const QString& title) {
            pickerParents.append(parent);
            pickerTitles.append(title);
            return pickerAnswer;
        };
        qb::setup::endProgram = [this](int exitCode) { exitCodes.append(exitCode); };
    }

    ~SeamRecorder() {
        qb::setup::showMessageBox = qb::setup::showRealMessageBox;
        qb::setup::pickFolder = qb::setup::pickRealFolder;
        qb::setup::endProgram = qb::setup::endRealProgram;
    }

    SeamRecorder(const SeamRecorder&) = delete;
    SeamRecorder& operator=(const SeamRecorder&) = delete;

    QStringList texts() const {
        QStringList result;
        for (const Message& message : messages)
            result.append(message.text);
        return result;
    }
};
