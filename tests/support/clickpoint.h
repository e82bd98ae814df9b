// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef CLICKPOINT_H
#define CLICKPOINT_H

#include <QRadioButton>
#include <QWidget>

// Where a user clicks, in device pixels of the window: the indicator of a
// radio button, the middle of any other widget. Measured on a window laid
// out like the program's own, with the same style, fonts and scale.
inline QPoint clickPoint(const QWidget &window, const QString &name)
{
    auto widget = window.findChild<QWidget *>(name);
    const QPoint local = qobject_cast<QRadioButton *>(widget) ? QPoint(7, widget->height() / 2)
                                                              : widget->rect().center();
    return widget->mapTo(&window, local) * window.devicePixelRatioF();
}

#endif // CLICKPOINT_H
