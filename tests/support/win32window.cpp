// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#include "win32window.h"

#include <QElapsedTimer>
#include <QThread>

#include <iterator>

#include <windows.h>

namespace {

// Finds a window by process id, then reads and drives it from outside through its handle.
// waitForWindowOf() must succeed first, because the other members, systemDpi() aside, work on the
// handle it stores. A Search carries the wanted pid into the EnumWindows callback and the match
// back out.
struct Search
{
    DWORD pid;
    HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM parameter)
{
    auto search = reinterpret_cast<Search *>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // TRUE asks EnumWindows for the next window and FALSE ends the walk, so the first match wins.
    // Owned windows, such as dialogs, are passed over.
    if (pid != search->pid || !IsWindowVisible(window) || GetWindow(window, GW_OWNER))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Packs x into the low 16 bits and y into the high 16: (10, 20) becomes 20 * 65536 + 10 = 1310730.
LPARAM clientPosition(const QPoint &point)
{
    return MAKELPARAM(point.x(), point.y());
}

} // namespace

bool Win32Window::waitForWindowOf(qint64 pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The time is checked before the search, so a timeout of 0 returns false without looking.
    while (timer.elapsed() < timeoutMs) {
        Search search{DWORD(pid), nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            window = search.found;
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

QString Win32Window::title() const
{
    wchar_t text[256] = {};
    const int length = GetWindowTextW(window, text, int(std::size(text)));
    return QString::fromWCharArray(text, length);
}

QSize Win32Window::clientSize() const
{
    RECT rect{};
    GetClientRect(window, &rect);
    return QSize(rect.right - rect.left, rect.bottom - rect.top);
}

QImage Win32Window::grab() const
{
    // The copy is taken from the screen, so the client area's corner is needed in screen
    // coordinates, and whatever covers the window shows up in the picture.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const QSize size = clientSize();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width();
    info.bmiHeader.biHeight = -size.height(); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, size.width(), size.height(), screen, origin.x, origin.y, SRCCOPY);
    // GDI may batch drawing calls; the blit has to be finished before bits is read directly.
    GdiFlush();
    // The QImage merely wraps the bitmap's memory, which DeleteObject() frees below, so copy()
    // must come first.
    const QImage image = QImage(static_cast<const uchar *>(bits), size.width(), size.height(),
                                size.width() * 4, QImage::Format_RGB32)
                                 .copy();
    // A bitmap should not be deleted while it is selected into a device context, so the old one
    // goes back in first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

int Win32Window::systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

void Win32Window::click(const QPoint &point) const
{
    const LPARAM position = clientPosition(point);
    // Posted messages queue up in order and return at once, without waiting for the other program
    // to handle them.
    PostMessageW(window, WM_MOUSEMOVE, 0, position);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, position);
    PostMessageW(window, WM_LBUTTONUP, 0, position);
}

void Win32Window::requestClose() const
{
    PostMessageW(window, WM_CLOSE, 0, 0);
}
