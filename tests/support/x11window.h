// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef X11WINDOW_H
#define X11WINDOW_H

#include <QImage>
#include <QString>
#include <QtGlobal>

// Looks at another program's top-level window on the X server in DISPLAY,
// as a window manager would, and asks it to close.
class X11Window
{
public:
    X11Window();
    ~X11Window();
    X11Window(const X11Window &) = delete;
    X11Window &operator=(const X11Window &) = delete;

    bool isConnected() const { return display != nullptr; }
    unsigned long windowId() const { return window; }

    // Waits for a mapped top-level window of the process; false on time-out.
    bool waitForWindowOf(qint64 pid, int timeoutMs);
    QString title() const;
    QSize size() const;
    QImage grab() const;
    // Sends WM_DELETE_WINDOW, as the close button of a title bar does.
    void requestClose();

private:
    unsigned long findWindowOf(qint64 pid) const;

    struct _XDisplay *display = nullptr;
    unsigned long window = 0;
};

#endif // X11WINDOW_H
