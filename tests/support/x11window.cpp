// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11window.h"

#include <QElapsedTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Finds a window by process id among the root window's children, then reads its title, size and
// pixels over an X connection of its own. waitForWindowOf() stores the window id that the later
// calls use, so it has to succeed before them. Both the search and title() go through property(),
// which returns an empty array when the property cannot be read.
QByteArray property(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actualType, &format,
                           &count, &remaining, &data)
                != Success
        || !data)
        return {};
    // Xlib hands 32-bit items over as longs.
    const size_t itemSize = format == 32 ? sizeof(long) : size_t(format / 8);
    // On a system with 8-byte longs, one 32-bit item takes 8 bytes here, while five 8-bit items
    // take 5.
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(count * itemSize));
    XFree(data);
    return bytes;
}

} // namespace

// The display stays null if no server can be reached, so isConnected() needs checking before any
// call that uses the connection.
X11Window::X11Window()
    : display(XOpenDisplay(nullptr))
{
}

X11Window::~X11Window()
{
    if (display)
        XCloseDisplay(display);
}

unsigned long X11Window::findWindowOf(qint64 pid) const
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        // _NET_WM_PID holds one 32-bit CARDINAL, delivered as a long.
        const QByteArray value = property(display, children[i], "_NET_WM_PID", XA_CARDINAL);
        // The size check comes first: a window without the property yields an empty array, which
        // must not be read as a long.
        if (value.size() >= int(sizeof(long))
            && *reinterpret_cast<const long *>(value.constData()) == pid)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

bool X11Window::waitForWindowOf(qint64 pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Searches before looking at the clock, so even a timeout of 0 gets one attempt. After a
    // time-out window is 0.
    while (!(window = findWindowOf(pid)) && !timer.hasExpired(timeoutMs))
        QThread::msleep(50);
    return window != 0;
}

QString X11Window::title() const
{
    return QString::fromUtf8(
            property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)));
}

QSize X11Window::size() const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    return QSize(attributes.width, attributes.height);
}

QImage X11Window::grab() const
{
    const QSize extent = size();
    XImage *image = XGetImage(display, window, 0, 0, unsigned(extent.width()),
                              unsigned(extent.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage result(extent, QImage::Format_RGB32);
    for (int y = 0; y < extent.height(); ++y) {
        // Pixel values are taken over unconverted, which relies on the visual storing them as
        // 0xRRGGBB like Format_RGB32.
        for (int x = 0; x < extent.width(); ++x)
            result.setPixel(x, y, uint(XGetPixel(image, x, y)));
    }
    XDestroyImage(image);
    return result;
}

void X11Window::requestClose()
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent() may leave the request in Xlib's output buffer; without the flush it could sit
    // there while the caller waits for the program to end.
    XFlush(display);
}
