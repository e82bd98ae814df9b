// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#include "highdpi.h"
#include "widget.h"

#include <QApplication>

// Sets the scaling policy before the application object exists, then shows the window and returns
// the event loop's exit code.
int main(int argc, char *argv[])
{
    setUpHighDpiScaling();
    QApplication application(argc, argv);
    Widget widget;
    widget.show();
    return application.exec();
}
