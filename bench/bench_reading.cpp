// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// What one reading costs.
//
// Manual reading: a click on "显示批语" in manual mode, from the click to both
// widgets updated, against a floor measured in the same process and on the
// same window: one QSettings lookup of the same resource entry and the same
// two widget updates, done directly. The two are timed in alternation.
//
// Computer casting: casts on the real clock and the C library's generator,
// with the clock readings and the distinct seeds each cast needed.
//
// Run: QT_QPA_PLATFORM=offscreen build/release/bench/bench_reading

#include "casting.h"
#include "widget.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr int ManualRounds = 2000;
constexpr int ComputerCasts = 200;
constexpr double ManualTarget = 1.2;

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double mean(const QVector<double> &values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0.0) / values.size();
}

template<typename Work>
double microseconds(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1000.0;
}

// The slot writes one debug line per reading; count it instead of printing
// thousands of keys.
int debugMessages = 0;
void countMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++debugMessages;
}

bool benchManualReading()
{
    Widget window;
    window.show();
    window.findChild<QRadioButton *>(QStringLiteral("radioButton_Manual"))->setChecked(true);
    auto button = window.findChild<QPushButton *>(QStringLiteral("pushButton"));
    auto title = window.findChild<QGroupBox *>(QStringLiteral("groupBox_title"));
    auto text = window.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"));
    QCoreApplication::processEvents();

    const auto floor = [&] {
        const QSettings settings(QStringLiteral("://1.ini"), QSettings::IniFormat);
        const QStringList fields = settings.value(QStringLiteral("ini/@@@@@@"))
                                           .toString()
                                           .split(QLatin1Char('|'), Qt::KeepEmptyParts);
        title->setTitle(fields.value(0));
        text->setPlainText(fields.value(1));
    };
    const auto reading = [&] { button->click(); };

    for (int i = 0; i < 50; ++i) { // warm up both
        floor();
        reading();
    }
    QVector<double> floorTimes, readingTimes;
    for (int i = 0; i < ManualRounds; ++i) {
        floorTimes.append(microseconds(floor));
        readingTimes.append(microseconds(reading));
    }
    const double floorMedian = median(floorTimes);
    const double readingMedian = median(readingTimes);
    const double ratio = readingMedian / floorMedian;
    std::printf("manual reading, %d rounds in alternation:\n"
                "  floor (lookup + two widget updates) median %.1f us\n"
                "  click to both widgets updated       median %.1f us\n"
                "  ratio %.3f (target at most %.1f): %s\n",
                ManualRounds, floorMedian, readingMedian, ratio, ManualTarget,
                ratio <= ManualTarget ? "met" : "NOT MET");
    return ratio <= ManualTarget;
}

void benchComputerCast()
{
    qint64 clockReadings = 0, seedsTried = 0;
    quint32 lastSeed = 0;
    const Casting::Sources system = Casting::systemSources();
    Casting::Sources counted;
    counted.clock = [&] {
        ++clockReadings;
        return system.clock();
    };
    counted.seed = [&](quint32 seed) {
        if (seed != lastSeed)
            ++seedsTried;
        lastSeed = seed;
        system.seed(seed);
    };
    counted.draw = system.draw;

    QVector<double> millis;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < ComputerCasts; ++i) {
        QString key;
        millis.append(microseconds([&] { Casting::castByComputer(key, start, counted); }) / 1000);
    }
    std::printf("computer cast, %d casts on the real clock:\n"
                "  mean %.2f ms, median %.2f ms, max %.2f ms\n"
                "  per cast: %.0f clock readings, %.1f distinct seeds tried\n",
                ComputerCasts, mean(millis), median(millis),
                *std::max_element(millis.cbegin(), millis.cend()),
                double(clockReadings) / ComputerCasts, double(seedsTried) / ComputerCasts);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    qInstallMessageHandler(countMessage);
    const bool met = benchManualReading();
    benchComputerCast();
    std::printf("debug messages written by the slot: %d\n", debugMessages);
    return met ? 0 : 1;
}
