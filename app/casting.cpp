// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#include "casting.h"

#include <QDateTime>
#include <QString>

#include <cstdlib>

namespace Casting {

namespace {

QChar lineChar(bool yang)
{
    return QLatin1Char(yang ? YangLine : YinLine);
}

} // namespace

// The C library's srand() and rand(), called directly. Qt 5's qsrand() and
// qrand() are those two on Windows, but on Linux qrand() is a per-thread
// rand_r() with a sequence of its own, and Qt 6 has neither: called
// directly, every build draws from the platform's own generator, as the
// Windows program always has.
Sources systemSources()
{
    Sources sources;
    sources.clock = &QDateTime::currentMSecsSinceEpoch;
    sources.seed = [](quint32 seed) { std::srand(seed); };
    sources.draw = []() { return std::rand(); };
    return sources;
}

void castByComputer(QString &key, qint64 startMsecs, const Sources &sources)
{
    // Unsigned arithmetic: the seed is the elapsed time modulo 2^32, and only
    // the lowest bit of the sum counts, so wrap-around is wanted, not a fault.
    const quint64 start = quint64(startMsecs);
    for (int i = 0; i < LineCount; ++i) {
        int draw = 0;
        do {
            const quint64 now = quint64(sources.clock());
            sources.seed(quint32(now - start + 5u * quint64(i)));
            draw = sources.draw();
        } while (draw % (i + 7) != 0);

        const quint64 later = quint64(sources.clock());
        const quint64 next = quint64(qint64(sources.draw()));
        const quint64 sum = later - start + next - 7u * quint64(i);
        key.append(lineChar((sum & 1u) == 0));
    }
}

void castManually(QString &key, const std::array<bool, LineCount> &yangChecked)
{
    for (const bool yang : yangChecked)
        key.append(lineChar(yang));
}

} // namespace Casting
