// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef WIDGETINSPECTOR_H
#define WIDGETINSPECTOR_H

#include "widget.h"

// Reaches the window's cast state, which has no public accessors.
class WidgetInspector
{
public:
    static QString hexagramKey(const Widget &widget) { return widget.hexagramKey; }
    static qint64 startMsecs(const Widget &widget) { return widget.startMsecs; }
    static void setStartMsecs(Widget &widget, qint64 msecs) { widget.startMsecs = msecs; }
    static QString castManually(Widget &widget)
    {
        widget.hexagramKey.clear();
        widget.castManually();
        return widget.hexagramKey;
    }
};

#endif // WIDGETINSPECTOR_H
