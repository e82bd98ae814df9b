// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef READINIVALUE_H
#define READINIVALUE_H

#include <QString>

// The text stored under group/key in the INI file at path, or an empty text
// when the file or the entry is missing. Each call opens the file through a
// QSettings of its own, but QSettings keeps a file's parse between calls and
// parses it again only when the file's size or modification time has
// changed: an edit that keeps both is not seen.
QString readIniValue(const QString &path, const QString &group, const QString &key);

#endif // READINIVALUE_H
