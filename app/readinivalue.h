// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef READINIVALUE_H
#define READINIVALUE_H

#include <QString>

// The text stored under group/key in the INI file at path, or an empty text
// when the file or the entry is missing. Each call reads the file afresh.
QString readIniValue(const QString &path, const QString &group, const QString &key);

#endif // READINIVALUE_H
