// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef CASTING_H
#define CASTING_H

#include <QtGlobal>

#include <array>
#include <functional>

QT_BEGIN_NAMESPACE
class QString;
QT_END_NAMESPACE

// The two ways of casting the six lines of a hexagram. Each appends one key
// character per line to the key: '@' for a yang line, '*' for a yin line. The
// first line cast becomes the first character, the top line of the figure.
namespace Casting {

constexpr int LineCount = 6;
constexpr char YangLine = '@';
constexpr char YinLine = '*';

// What computer casting draws on: a millisecond wall clock and a seedable
// pseudo-random generator whose draws are never negative.
struct Sources
{
    std::function<qint64()> clock;
    std::function<void(quint32)> seed;
    std::function<int()> draw;
};

// The wall clock and the C library's generator.
Sources systemSources();

// For each line i (0 to 5), reseeds the generator with the milliseconds
// elapsed since startMsecs plus 5 i until the first draw after seeding is a
// multiple of i + 7. A fresh clock reading t and the next draw d then decide
// the line: (t - startMsecs) + d - 7 i even is a yang line, odd a yin line.
void castByComputer(QString &key, qint64 startMsecs, const Sources &sources);

// One line per toss, in toss order: yang where the toss's "○" is checked.
void castManually(QString &key, const std::array<bool, LineCount> &yangChecked);

} // namespace Casting

#endif // CASTING_H
