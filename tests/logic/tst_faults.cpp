// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// What a user can do to the window that it must survive: a system clock set
// back or jumping ahead between readings, toss groups changed between
// presses, presses queued faster than readings run.

#include "formnames.h"
#include "messagecapture.h"
#include "readinivalue.h"
#include "widget.h"
#include "widgetinspector.h"

#include <QDateTime>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <limits>
#include <utility>

namespace {

// Drives a real window by its buttons and checks that it stays consistent: after a press, the key
// it holds, the title it shows and the INI entry for that key must agree. The slot writes one
// debug line per reading, so the number of captured messages tells how many readings ran. The
// clock test moves the window's stored start time instead of the system clock.
QString titleOf(Widget &window)
{
    return window.findChild<QGroupBox *>(QStringLiteral("groupBox_title"))->title();
}

// Reads the same file and group as the window and keeps the text before the first '|', the part
// the window shows as its title.
QString nameLine(const QString &key)
{
    return readIniValue(QStringLiteral("://1.ini"), QStringLiteral("ini"), key)
            .section(QLatin1Char('|'), 0, 0);
}

// click() runs the slot before it returns, so the key and title can be checked straight
// afterwards.
void press(Widget &window)
{
    window.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
}

} // namespace

class tst_Faults : public QObject
{
    Q_OBJECT

private slots:
    void clockChangedSinceStart_data();
    void clockChangedSinceStart();
    void tossesChangedBetweenPresses();
    void hundredQueuedPresses();
};

void tst_Faults::clockChangedSinceStart_data()
{
    // Setting the window's start time stands for moving the system clock by
    // the opposite amount after the window was made.
    QTest::addColumn<qint64>("shift"); // start time minus now, in ms
    QTest::newRow("set back a minute") << qint64(60'000);
    QTest::newRow("set back a year") << qint64(365) * 86'400'000;
    // Elapsed time is 2^32 + 7 ms or slightly more, which the 32-bit seed cuts down to about 7.
    QTest::newRow("ahead by 2^32 ms and a bit") << -((qint64(1) << 32) + 7);
    QTest::newRow("ahead by 2^40 ms") << -(qint64(1) << 40);
    QTest::newRow("start at the far end of time") << std::numeric_limits<qint64>::max() / 2;
}

void tst_Faults::clockChangedSinceStart()
{
    QFETCH(qint64, shift);
    Widget window;
    // Made before the first press, so that the reading on the unchanged clock is counted too.
    MessageCapture capture;
    press(window); // one reading on the clock as it was
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Only the last row's shift, half the qint64 maximum, exceeds a quarter of it, and its start
    // becomes the maximum itself. The other shifts, a year ahead at most, are added to now.
    const qint64 start = shift > std::numeric_limits<qint64>::max() / 4
            ? std::numeric_limits<qint64>::max()
            : now + shift;
    WidgetInspector::setStartMsecs(window, start);
    for (int reading = 0; reading < 3; ++reading) {
        press(window);
        const QString key = WidgetInspector::hexagramKey(window);
        // The pattern fixes length and alphabet only, so any of the 64 possible keys passes; the
        // title check then ties the key to its entry.
        QVERIFY2(QRegularExpression(QStringLiteral("^[@*]{6}$")).match(key).hasMatch(),
                 qPrintable(key));
        QCOMPARE(titleOf(window), nameLine(key));
    }
    // One reading before the start time was moved and three after it.
    QCOMPARE(capture.messages.size(), 4);
}

void tst_Faults::tossesChangedBetweenPresses()
{
    Widget window;
    window.findChild<QRadioButton *>(QStringLiteral("radioButton_Manual"))->setChecked(true);
    MessageCapture capture;
    // Matches a new window only if its form starts with all six tosses yang, as no toss button is
    // set before the loop.
    QString expected = QStringLiteral("@@@@@@");
    for (int step = 0; step < 12; ++step) {
        const int toss = step % 6;
        // Flips one toss per step. Steps 0 to 5 turn the tosses yin one by one, from "*@@@@@" to
        // "******", and steps 6 to 11 turn them back, from "@*****" to "@@@@@@".
        const bool yin = expected.at(toss) == QLatin1Char('@');
        window.findChild<QRadioButton *>(
                      QLatin1String((yin ? FormNames::YinButtons : FormNames::YangButtons)[toss]))
                ->setChecked(true);
        expected[toss] = QLatin1Char(yin ? '*' : '@');
        press(window);
        QCOMPARE(WidgetInspector::hexagramKey(window), expected);
        QCOMPARE(titleOf(window), nameLine(expected));
    }
}

void tst_Faults::hundredQueuedPresses()
{
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QRadioButton *>(QStringLiteral("radioButton_Manual"))->setChecked(true);
    window.findChild<QRadioButton *>(QStringLiteral("radioButton_9"))->setChecked(true);
    auto button = window.findChild<QPushButton *>(QStringLiteral("pushButton"));
    const QPointF centre = button->rect().center();
    const QPointF global = button->mapToGlobal(button->rect().center());

    MessageCapture capture;
    for (int i = 0; i < 100; ++i) {
        // The event queue takes ownership of a posted event, so these are not deleted here.
        // Posting only queues them: all 200 events, a press and a release for each click, are
        // waiting before the first is handled.
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                    Qt::LeftButton, Qt::LeftButton,
                                                    Qt::NoModifier));
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    // Delivers the whole queue, running one reading for each press and release pair.
    QCoreApplication::processEvents();
    QCOMPARE(capture.messages.size(), 100);
    // Each reading must log the same key, since no toss changes in between. The expected text
    // includes quotes because qDebug() puts them around a QString.
    for (const MessageCapture::Message &message : std::as_const(capture.messages))
        QCOMPARE(message.text, QStringLiteral("\"@@@@*@\""));
    QCOMPARE(titleOf(window), nameLine(QStringLiteral("@@@@*@")));
    QVERIFY(window.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("【同人】者")));
}

// Widgets need an application object, which this macro creates before the tests run.
QTEST_MAIN(tst_Faults)
#include "tst_faults.moc"
