// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef FAKELOOKUP_H
#define FAKELOOKUP_H

#include <QString>
#include <QStringList>

// A stand-in for readIniValue, linked into test programs instead of the real
// lookup. Every call is appended to the shared event log as
// "lookup <path> <group> <key>" and answered with reply.
namespace FakeLookup {
extern QString reply;
extern QStringList events;
} // namespace FakeLookup

#endif // FAKELOOKUP_H
