// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#include "readinivalue.h"

#include <QSettings>
#include <QString>
#include <QVariant>

// Looks up one INI entry by joining group and key with a slash; the invalid default QVariant
// converts to empty text.
QString readIniValue(const QString &path, const QString &group, const QString &key)
{
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(group + QLatin1Char('/') + key, QVariant()).toString();
}
