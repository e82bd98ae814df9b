// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef MESSAGECAPTURE_H
#define MESSAGECAPTURE_H

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

// Records every message that goes through Qt's message handler while it
// lives, with the parts of its context that the program controls.
class MessageCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        bool hasSource; // file, line or function given
        QString text;
    };

    MessageCapture()
    {
        current = this;
        previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QVector<Message> messages;
    int count = 0;
    bool keepMessages = true;                       // off: only count them
    std::function<void(const Message &)> onMessage; // optional observer

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const Message message{
                type, QByteArray(context.category),
                context.file != nullptr || context.line != 0 || context.function != nullptr, text};
        ++current->count;
        if (current->keepMessages)
            current->messages.append(message);
        if (current->onMessage)
            current->onMessage(message);
    }

    static inline MessageCapture *current = nullptr;
    QtMessageHandler previous = nullptr;
};

#endif // MESSAGECAPTURE_H
