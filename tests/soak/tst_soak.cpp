// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// Many readings in one process: memory stays flat, no settings object
// outlives its lookup, and the window goes away cleanly.

#include "messagecapture.h"
#include "objectcounter.h"
#include "widget.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <unistd.h>

namespace {

// Drives one Widget through 10,200 readings and holds two measures steady across them: the number
// of live QObjects and the resident memory of the process. manyReadings() runs soak() under a
// MessageCapture and then judges the message count and the memory figures. soak() does the
// clicking, checks object counts as it goes, and leaves its two memory samples in the members that
// manyReadings() reads afterwards.
constexpr int ManualReadings = 10'000;
constexpr int ComputerCasts = 200;
constexpr int WarmUpReadings = 500;
constexpr qint64 MiB = 1024 * 1024;

// The second field of statm is the resident size in pages, hence the multiplication by the page
// size. Gives -1 if the file cannot be opened and 0 if the field is missing, and manyReadings()
// rejects both.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

class tst_Soak : public QObject
{
    Q_OBJECT

private slots:
    void manyReadings();

private:
    void soak();

    qint64 residentAfterWarmUp = 0;
    qint64 residentAtEnd = 0;
};

void tst_Soak::manyReadings()
{
    {
        MessageCapture capture; // the slot's debug lines, counted instead of printed
        capture.keepMessages = false;
        soak();
        // A failed check inside soak() returns from soak() alone, so the failure has to be looked
        // up here.
        if (QTest::currentTestFailed())
            return;
        // One message is expected per click: two before the loops, then 10,000 and 200, which
        // makes 10,202.
        QCOMPARE(capture.count, 2 + ManualReadings + ComputerCasts);
    }
    // Stands outside the capture's scope, so the restored handler gets this line and it is not
    // counted.
    qInfo("resident memory after %d readings: %.2f MiB, at the end: %.2f MiB (%+.1f KiB)",
          WarmUpReadings, double(residentAfterWarmUp) / MiB, double(residentAtEnd) / MiB,
          double(residentAtEnd - residentAfterWarmUp) / 1024);
    QVERIFY(residentAfterWarmUp > 0);
    QVERIFY2(qAbs(residentAtEnd - residentAfterWarmUp) < MiB, "resident memory drifted");
}

void tst_Soak::soak()
{
    {
        // Qt sets up its own shared objects (style, fonts, platform) once.
        Widget first;
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    }
    QCoreApplication::processEvents();

    ObjectCounter counter;
    const qint64 objectsBefore = ObjectCounter::aliveCount();
    auto window = new Widget;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto button = window->findChild<QPushButton *>(QStringLiteral("pushButton"));
    window->findChild<QRadioButton *>(QStringLiteral("radioButton_Manual"))->setChecked(true);
    button->click(); // the text box sets up its document on first use
    QCoreApplication::processEvents();
    const qint64 windowObjects = ObjectCounter::aliveCount();
    const QList<QRadioButton *> radios = window->findChildren<QRadioButton *>();

    for (int reading = 0; reading < ManualReadings; ++reading) {
        // A different cast each time: check another toss button between presses.
        QRadioButton *radio = radios.at(reading % radios.size());
        // On the computer button's turn the previous choice stays checked and is simply cast
        // again; that button has its own loop below.
        if (radio->objectName() != QLatin1String("radioButton_computer"))
            radio->setChecked(true);
        button->click();
        if (reading % 100 == 0)
            QCoreApplication::processEvents();
        if (ObjectCounter::aliveCount() != windowObjects)
            QFAIL(qPrintable(QStringLiteral("objects left after reading %1").arg(reading)));
        // True once, at reading 499, when 500 presses are done.
        if (reading + 1 == WarmUpReadings)
            residentAfterWarmUp = residentBytes();
    }

    window->findChild<QRadioButton *>(QStringLiteral("radioButton_computer"))->setChecked(true);
    for (int cast = 0; cast < ComputerCasts; ++cast)
        button->click();
    QCOMPARE(ObjectCounter::aliveCount(), windowObjects);

    QVERIFY(window->close());
    // The window has no parent to delete it, and its objects must be gone before the count is
    // compared with objectsBefore.
    delete window;
    QCoreApplication::processEvents();
    QCOMPARE(ObjectCounter::aliveCount(), objectsBefore);
    residentAtEnd = residentBytes();
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
