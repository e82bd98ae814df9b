// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef PAINTEDWINDOW_H
#define PAINTEDWINDOW_H

#include <QDeadlineTimer>
#include <QImage>
#include <QSet>
#include <QTest>

// A window of another program once it has painted: a picture with text in
// it (more than a few colours) that two grabs a moment apart agree on and,
// where given, unlike an earlier picture (the window before a change that
// repaints it); a null image if none came within 30 seconds. Window is
// anything with a grab() that reads the window back (X11Window,
// Win32Window). Under an emulator the first paint can take seconds.
template<typename Window>
QImage paintedWindow(const Window &window, const QImage &unlike = QImage())
{
    const auto painted = [](const QImage &image) {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height() && colours.size() < 16; ++y) {
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        }
        return colours.size() >= 16;
    };
    QImage previous;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QTest::qWait(250);
        QImage image = window.grab();
        if (painted(image) && image == previous && image != unlike)
            return image;
        previous = image;
    }
    return {};
}

#endif // PAINTEDWINDOW_H
