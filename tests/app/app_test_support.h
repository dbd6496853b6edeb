#pragma once

#include "app/error_handler.h"
#include "app/message_box.h"

#include <QList>
#include <QPair>
#include <QTest>
#include <QWidget>

namespace qb::app::test {

// Records every message box instead of showing it; `onMessage` runs inside the box, while the
// command that showed it waits. The box numbered `stopAt` (from 0) is answered "Остановить".
struct MessageRecorder {
    QList<QPair<MessageKind, QString>> boxes;
    std::function<void(const QString&)> onMessage;
    qsizetype stopAt = -1;

    void install() {
        messageBox = [this](MessageKind kind, const QString& text) {
            boxes.append({kind, text});
            if (onMessage) {
                onMessage(text);
            }
            return boxes.size() - 1 == stopAt ? MessageAnswer::stop : MessageAnswer::ok;
        };
    }
    QStringList texts() const {
        QStringList result;
        for (const auto& box : boxes) {
            result.append(box.second);
        }
        return result;
    }
};

template <typename T> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no child %s", name);
    }
    return found;
}

} // namespace qb::app::test

// A test program whose application object is the program's own, so that its error handler runs.
#define QB_APP_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char** argv) {                                                              \
        qb::app::QuillbrookApplication app(argc, argv);                                            \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
