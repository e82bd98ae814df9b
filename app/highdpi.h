// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef HIGHDPI_H
#define HIGHDPI_H

// Scales the window with the desktop's display scale: Xft.dpi on X11, the
// scale setting on Windows. The layout stays 501 x 281 device-independent
// pixels and fractional factors such as 1.25 and 1.5 are kept as they are.
// Call before the application object is made.
//
// Where the desktop sets no Xft.dpi, Qt 5 takes the X server's own DPI for
// the display's and Qt 6 takes 96 DPI.
//
// A user's own setting in Qt's environment variables still holds, as Qt
// reads them later: QT_ENABLE_HIGHDPI_SCALING=0 turns the scaling off,
// QT_SCREEN_SCALE_FACTORS replaces the factor of the display's DPI (a
// factor of exactly 1 Qt takes for none), QT_SCALE_FACTOR multiplies it,
// and QT_SCALE_FACTOR_ROUNDING_POLICY replaces the rounding set here.
void setUpHighDpiScaling();

#endif // HIGHDPI_H
