// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The real Windows program, started as a user starts it, looked at through
// the Win32 API, clicked and closed. Runs under Wine on an X server, or on
// Windows itself.

#include "childprocess.h"
#include "clickpoint.h"
#include "formnames.h"
#include "highdpi.h"
#include "paintedwindow.h"
#include "win32window.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <utility>

#include "widget.h"

namespace {

// The program, started with the given arguments, and its window.
class Program
{
public:
    explicit Program(const QStringList &arguments)
    {
        // QINGLUO_PROGRAM picks another copy of the program, an installed one say.
        process.setProgram(qEnvironmentVariable("QINGLUO_PROGRAM", QStringLiteral(QINGLUO_BINARY)));
        process.setArguments(arguments);
        // A GUI program's debug output goes to the debugger unless this is set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start();
    }
    bool waitForWindow()
    {
        return process.waitForStarted() && window.waitForWindowOf(process.processId(), 60000);
    }
    bool closeAndWait()
    {
        window.requestClose();
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
    }
    // Waits for a debug line of the program that matches the pattern.
    bool waitForLine(const QRegularExpression &pattern)
    {
        for (int i = 0; i < 100; ++i) {
            output += process.readAllStandardError();
            if (pattern.match(QString::fromUtf8(output)).hasMatch())
                return true;
            process.waitForReadyRead(100);
        }
        return false;
    }

    ChildProcess process;
    Win32Window window;
    QByteArray output;
};

// The window's 501 x 281 device-independent pixels at the display's scale.
QSize expectedClientSize()
{
    return QSize(501, 281) * (Win32Window::systemDpi() / 96.0);
}

} // namespace

class tst_WinBinary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowShownAndClosed_data();
    void windowShownAndClosed();
    void reading_data();
    void reading();

private:
    Widget layout;
    QImage firstWindow;
};

void tst_WinBinary::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    layout.setAttribute(Qt::WA_DontShowOnScreen);
    layout.show();

    Program program({});
    QVERIFY(program.waitForWindow());
    firstWindow = paintedWindow(program.window);
    QVERIFY(!firstWindow.isNull());
    QVERIFY(program.closeAndWait());
}

void tst_WinBinary::windowShownAndClosed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("unknown arguments")
            << QStringList{"--frobnicate", "-x", "42", "卦.txt", "青萝", "--", "-"};
}

void tst_WinBinary::windowShownAndClosed()
{
    QFETCH(QStringList, arguments);
    Program program(arguments);
    QVERIFY(program.waitForWindow());
    const QSize size = program.window.clientSize();
    qInfo("client area %dx%d at %d DPI", size.width(), size.height(), Win32Window::systemDpi());
    QCOMPARE(size, expectedClientSize());
    QCOMPARE(program.window.title(), FormNames::productTitle());
    QCOMPARE(paintedWindow(program.window), firstWindow); // the same window

    QVERIFY(program.closeAndWait());
    QCOMPARE(program.process.exitCode(), 0);
}

void tst_WinBinary::reading_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("pictured"); // the reading that README shows
    QTest::newRow("by computer") << QStringList{"pushButton"} << "[@*]{6}" << false;
    QTest::newRow("by hand, yin in the first toss")
            << QStringList{"radioButton_Manual", "radioButton_2", "pushButton"} << "\\*@@@@@"
            << true;
}

void tst_WinBinary::reading()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, key);
    QFETCH(bool, pictured);
    Program program({});
    QVERIFY(program.waitForWindow());
    const QImage unread = paintedWindow(program.window); // ready for the clicks
    QVERIFY(!unread.isNull());
    for (const QString &name : std::as_const(clicks)) {
        program.window.click(clickPoint(layout, name));
        QTest::qWait(300);
    }
    const QRegularExpression line(QStringLiteral("^\"%1\"\r?$").arg(key),
                                  QRegularExpression::MultilineOption);
    QVERIFY2(program.waitForLine(line), program.output.constData());

    // QINGLUO_SCREENSHOT names a PNG file for a picture of the window after
    // the reading.
    const QString screenshot = qEnvironmentVariable("QINGLUO_SCREENSHOT");
    if (pictured && !screenshot.isEmpty()) {
        const QImage picture = paintedWindow(program.window, unread); // the reading shown
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(screenshot));
    }
    QVERIFY(program.closeAndWait());
    QCOMPARE(program.process.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    setUpHighDpiScaling(); // as the program does, so that the layout matches
    QApplication application(argc, argv);
    tst_WinBinary test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_winbinary.moc"
