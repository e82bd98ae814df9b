// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef WIN32WINDOW_H
#define WIN32WINDOW_H

#include <QImage>
#include <QString>
#include <QtGlobal>

struct HWND__;

// Looks at another program's top-level window through the Win32 API, clicks
// into it and asks it to close, as a user and the task bar would.
class Win32Window
{
public:
    // Waits for a visible top-level window of the process; false on time-out.
    bool waitForWindowOf(qint64 pid, int timeoutMs);
    QString title() const;
    QSize clientSize() const;
    // The client area, read back from the screen.
    QImage grab() const;
    // A left click at a point of the client area, in device pixels.
    void click(const QPoint &point) const;
    // Sends WM_CLOSE, as the close button of a title bar does.
    void requestClose() const;

    // The display's logical DPI: 96 at a scale of 100 %.
    static int systemDpi();

private:
    HWND__ *window = nullptr;
};

#endif // WIN32WINDOW_H
