// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// Linked into the programs that the start-up benchmark times, beside their
// own main: once the first window has been exposed, the event loop quits,
// so a run measures start, window shown and the event loop running.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

class QuitWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!quitting && event->type() == QEvent::Expose && watched->isWindowType()
            && static_cast<QWindow *>(watched)->isExposed()) {
            quitting = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool quitting = false;
};

void installQuitWhenShown()
{
    QCoreApplication::instance()->installEventFilter(
            new QuitWhenShown(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installQuitWhenShown)
