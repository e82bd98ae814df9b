// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program on a real X server: started as a user starts it, looked
// at and closed as a window manager would, clicked with real pointer events.
// Runs on an X server of its own (scripts/xserver.sh), on the xcb platform
// like the program it starts.

#include "childprocess.h"
#include "clickpoint.h"
#include "formnames.h"
#include "paintedwindow.h"
#include "x11window.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "widget.h"

namespace {

// The program, started with the given arguments, and its window.
class Program
{
public:
    explicit Program(const QStringList &arguments)
    {
        // QINGLUO_PROGRAM picks another build of the program, an installed one say.
        process.setProgram(qEnvironmentVariable("QINGLUO_PROGRAM", QStringLiteral(QINGLUO_BINARY)));
        process.setArguments(arguments);
        process.start();
    }
    bool waitForWindow()
    {
        return process.waitForStarted() && window.isConnected()
                && window.waitForWindowOf(process.processId(), 15000);
    }

    ChildProcess process;
    X11Window window;
};

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

class tst_Binary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowShownAndClosed_data();
    void windowShownAndClosed();
    void otherPlatformOption();
    void manualReadingByPointer();

private:
    QImage firstWindow;
};

void tst_Binary::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Program program({});
    QVERIFY(program.waitForWindow());
    firstWindow = paintedWindow(program.window);
    QVERIFY(!firstWindow.isNull());
}

void tst_Binary::windowShownAndClosed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("unknown arguments")
            << QStringList{"--frobnicate", "-x", "42", "卦.txt", "--", "-"};
    QTest::newRow("Qt's own options") << QStringList{"-style", "Fusion", "-platform", "xcb"};
}

void tst_Binary::windowShownAndClosed()
{
    QFETCH(QStringList, arguments);
    Program program(arguments);
    QVERIFY(program.waitForWindow());
    QCOMPARE(program.window.size(), QSize(501, 281));
    QCOMPARE(program.window.title(), FormNames::productTitle());
    QCOMPARE(paintedWindow(program.window), firstWindow); // the same window

    program.window.requestClose();
    QVERIFY(program.process.waitForFinished(10000));
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
}

void tst_Binary::otherPlatformOption()
{
    // "-platform offscreen" moves the window off the X server: the program
    // runs on, without a window there.
    Program program({QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(program.process.waitForStarted());
    QVERIFY(!program.window.waitForWindowOf(program.process.processId(), 2000));
    QCOMPARE(program.process.state(), QProcess::Running);
}

void tst_Binary::manualReadingByPointer()
{
    Widget layout;
    layout.setAttribute(Qt::WA_DontShowOnScreen);
    layout.show();

    Program program({});
    QVERIFY(program.waitForWindow());
    QVERIFY(!paintedWindow(program.window).isNull());
    const QString window = QString::number(program.window.windowId());
    for (const char *name : {"radioButton_Manual", "radioButton_2", "pushButton"}) {
        const QPoint point = clickPoint(layout, QLatin1String(name));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                         QString::number(point.x()), QString::number(point.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(100);
    }
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT(
            (errors += program.process.readAllStandardError()).contains("\"*@@@@@\""), 5000);

    program.window.requestClose();
    QVERIFY(program.process.waitForFinished(10000));
    QCOMPARE(program.process.exitCode(), 0);
}

QTEST_MAIN(tst_Binary)
#include "tst_binary.moc"
