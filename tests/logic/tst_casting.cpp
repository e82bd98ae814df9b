// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// Casting: by computer on a fake clock and a fake generator, and by hand.

#include "casting.h"

#include <QString>
#include <QtTest>

namespace {

// Checks both casting ways with scripted input in place of real time and randomness. Each computer
// row lists clock offsets and draws, which Cycle objects hand out through the Sources callbacks,
// and the test compares the recorded seeds and the finished key with the row. The manual rows go
// straight from six tosses to a key.
constexpr qint64 Start = 1'700'000'000'000; // the window's construction time

// Cycles through the given values, one per call.
template<typename T>
class Cycle
{
public:
    explicit Cycle(QVector<T> values)
        : values(std::move(values))
    {
    }
    // Starts again at the first value once the list is used up, so a list of one value stands for
    // a constant source. The list must not be empty, since its size is the divisor.
    T next() { return values.at(calls++ % values.size()); }

private:
    QVector<T> values;
    int calls = 0;
};

QVector<qint64> steps(qint64 from, int count)
{
    QVector<qint64> values;
    for (int i = 0; i < count; ++i)
        values.append(from + i);
    return values;
}

} // namespace

class tst_Casting : public QObject
{
    Q_OBJECT

private slots:
    void computer_data();
    void computer();
    void appendsToTheKey();
    void manual_data();
    void manual();
};

void tst_Casting::computer_data()
{
    QTest::addColumn<QVector<qint64>>("clock"); // readings, as offsets from Start
    QTest::addColumn<QVector<int>>("draws");
    QTest::addColumn<QVector<quint32>>("seeds");
    QTest::addColumn<QString>("key");

    const QVector<int> passing{27720}; // a multiple of 7, 8, 9, 10, 11 and 12
    QTest::newRow("clock held") << QVector<qint64>{100} << passing
                                << QVector<quint32>{100, 105, 110, 115, 120, 125} << "@*@*@*";
    // The seed takes the reading 100 and the line the reading 101, so the seeds match the row
    // above while every character flips.
    QTest::newRow("second reading decides")
            << QVector<qint64>{100, 101} << passing
            << QVector<quint32>{100, 105, 110, 115, 120, 125} << "*@*@*@";
    QTest::newRow("clock set back")
            << QVector<qint64>{-1} << QVector<int>{0}
            << QVector<quint32>{4294967295u, 4, 9, 14, 19, 24} << "*@*@*@"; // sums -1, -8, -15, ...
    QTest::newRow("49.7 days on") << QVector<qint64>{(qint64(1) << 32) + 3} << passing
                                  << QVector<quint32>{3, 8, 13, 18, 23, 28} << "*@*@*@";
    QTest::newRow("clock far ahead") << QVector<qint64>{(qint64(1) << 40) + 2} << passing
                                     << QVector<quint32>{2, 7, 12, 17, 22, 27} << "@*@*@*";
    // Line 1 passes at once; line 2 rejects 14 and 21 (multiples of 7, not
    // of 8) and goes on with the next clock readings until 8 comes.
    QTest::newRow("failing draws")
            << steps(100, 14)
            << QVector<int>{7, 3, 14, 21, 8, 5, 27720, 0, 27720, 0, 27720, 0, 27720, 0}
            << QVector<quint32>{100, 107, 108, 109, 116, 123, 130, 137} << "@**@*@";
    // Every draw fails twice before it passes, on every line.
    QTest::newRow("each line waits") << steps(10, 24) << QVector<int>{1, 1, 27720, 4}
                                     << QVector<quint32>{10, 11, 12, 19, 20, 21, 28, 29, 30,
                                                         37, 38, 39, 46, 47, 48, 55, 56, 57}
                                     << "*@*@*@";
}

void tst_Casting::computer()
{
    QFETCH(QVector<qint64>, clock);
    QFETCH(QVector<int>, draws);
    QFETCH(QVector<quint32>, seeds);
    QFETCH(QString, key);

    Cycle<qint64> readings(clock);
    Cycle<int> generator(draws);
    QVector<quint32> seeded;
    QVector<int> lineDraws; // the draw that ended each seeding loop
    int lastDraw = 0;
    int drawsSinceSeed = 0;
    Casting::Sources sources;
    // Adding Start here lets castByComputer subtract it again, leaving the row's offset as the
    // elapsed time.
    sources.clock = [&] { return Start + readings.next(); };
    sources.seed = [&](quint32 seed) {
        seeded.append(seed);
        drawsSinceSeed = 0;
    };
    sources.draw = [&] {
        lastDraw = generator.next();
        // A rejected draw is followed by a new seed, which resets the count. Only the draw that
        // decides a line can therefore be the second one after a seed.
        if (++drawsSinceSeed == 2)
            lineDraws.append(lastDraw);
        return lastDraw;
    };

    QString cast;
    Casting::castByComputer(cast, Start, sources);
    QCOMPARE(seeded, seeds);
    QCOMPARE(cast, key);
    QCOMPARE(lineDraws.size(), 6); // every line drew twice after its last seed
}

// Starts from a key that already holds '#', which must survive both calls. The computer cast adds
// "@*@*@*" and the manual one "@*@@**" behind it.
void tst_Casting::appendsToTheKey()
{
    Casting::Sources sources;
    sources.clock = [] { return Start + 100; };
    sources.seed = [](quint32) {};
    sources.draw = [] { return 27720; };
    QString key = QStringLiteral("#");
    Casting::castByComputer(key, Start, sources);
    Casting::castManually(key, {true, false, true, true, false, false});
    QCOMPARE(key, QStringLiteral("#@*@*@*@*@@**"));
}

void tst_Casting::manual_data()
{
    QTest::addColumn<QVector<bool>>("yang");
    QTest::addColumn<QString>("key");
    QTest::newRow("all ○") << QVector<bool>(6, true) << "@@@@@@";
    // A single yin toss at either end shows that toss order is kept: reversing the array would
    // swap the results of this row and the next.
    QTest::newRow("× first") << QVector<bool>{false, true, true, true, true, true} << "*@@@@@";
    QTest::newRow("× sixth") << QVector<bool>{true, true, true, true, true, false} << "@@@@@*";
    QTest::newRow("all ×") << QVector<bool>(6, false) << "******";
}

void tst_Casting::manual()
{
    QFETCH(QVector<bool>, yang);
    QFETCH(QString, key);
    std::array<bool, Casting::LineCount> tosses{};
    // The array has room for LineCount values, so a row must not hold more than six.
    std::copy(yang.cbegin(), yang.cend(), tosses.begin());
    QString cast;
    Casting::castManually(cast, tosses);
    QCOMPARE(cast, key);
}

// Casting needs no application object, so none is made.
QTEST_APPLESS_MAIN(tst_Casting)
#include "tst_casting.moc"
