// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fakelookup.h"

#include "readinivalue.h"

namespace FakeLookup {
// State shared with the tests: readIniValue() logs the call first, then returns whatever reply
// holds at that moment.
QString reply;
QStringList events;
} // namespace FakeLookup

QString readIniValue(const QString &path, const QString &group, const QString &key)
{
    FakeLookup::events.append(QStringLiteral("lookup %1 %2 %3").arg(path, group, key));
    return FakeLookup::reply;
}
