// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The program at the display scales desktops set, on a real X server. The
// scale is set as desktops set it, through the X resource Xft.dpi, on a
// server that itself reports 96 DPI, so that only Xft.dpi can scale the
// window. Runs under scripts/xserver.sh --noreset: without it the server
// resets when its last client leaves, and with it the resources xrdb has
// just set.

#include "childprocess.h"
#include "x11window.h"

#include <QProcess>
#include <QtTest>

namespace {

// Sets Xft.dpi on the server in DISPLAY, as a desktop does at log-in, and
// reads it back.
bool setXftDpi(int dpi)
{
    QProcess merge;
    merge.start(QStringLiteral("xrdb"), {QStringLiteral("-nocpp"), QStringLiteral("-merge")});
    merge.write("Xft.dpi: " + QByteArray::number(dpi) + '\n');
    merge.closeWriteChannel();
    if (!merge.waitForFinished() || merge.exitCode() != 0)
        return false;
    QProcess query;
    query.start(QStringLiteral("xrdb"), {QStringLiteral("-query")});
    return query.waitForFinished()
            && query.readAllStandardOutput().contains("Xft.dpi:\t" + QByteArray::number(dpi)
                                                      + '\n');
}

// This process's environment without the Qt settings of the user's session
// (which ctest has unset already, but not a run by hand), plus the given
// NAME=VALUE settings.
QProcessEnvironment environment(const QStringList &settings)
{
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    const QString sessionVariables = QStringLiteral(QINGLUO_SESSION_VARIABLES);
    for (const QString &name : sessionVariables.split(QLatin1Char(' ')))
        result.remove(name);
    for (const QString &setting : settings) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        result.insert(setting.left(equals), setting.mid(equals + 1));
    }
    return result;
}

} // namespace

class tst_HighDpi : public QObject
{
    Q_OBJECT

private slots:
    void windowSize_data();
    void windowSize();
    void layout_data();
    void layout();
};

void tst_HighDpi::windowSize_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QSize>("size");

    // 501 x 281 times DPI/96, each side rounded to the nearest pixel as Qt
    // rounds (626.25 to 626, 751.5 to 752).
    QTest::newRow("96 dpi") << 96 << QStringList() << QSize(501, 281);
    QTest::newRow("120 dpi") << 120 << QStringList() << QSize(626, 351);
    QTest::newRow("144 dpi") << 144 << QStringList() << QSize(752, 422);
    QTest::newRow("192 dpi") << 192 << QStringList() << QSize(1002, 562);

    // What the user sets in Qt's own variables still holds.
    QTest::newRow("144 dpi, scaling off")
            << 144 << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0"} << QSize(501, 281);
    QTest::newRow("144 dpi, screen factor 1.25") // in place of 1.5
            << 144 << QStringList{"QT_SCREEN_SCALE_FACTORS=1.25"} << QSize(626, 351);
    QTest::newRow("96 dpi, scale factor 2")
            << 96 << QStringList{"QT_SCALE_FACTOR=2"} << QSize(1002, 562);
    QTest::newRow("120 dpi, factor rounded") // 1.25 rounds to 1
            << 120 << QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=Round"} << QSize(501, 281);
}

void tst_HighDpi::windowSize()
{
    QFETCH(int, dpi);
    QFETCH(QStringList, settings);
    QFETCH(QSize, size);

    QVERIFY(setXftDpi(dpi));
    ChildProcess program;
    program.setProcessEnvironment(environment(settings));
    program.start(QStringLiteral(QINGLUO_BINARY), QStringList());
    QVERIFY(program.waitForStarted());
    X11Window window;
    QVERIFY(window.isConnected());
    QVERIFY(window.waitForWindowOf(program.processId(), 15000));
    const QSize measured = window.size();
    qInfo("%s: %d x %d device pixels", QTest::currentDataTag(), measured.width(),
          measured.height());
    QCOMPARE(measured, size);
}

void tst_HighDpi::layout_data()
{
    QTest::addColumn<int>("dpi");
    for (int dpi : {96, 120, 144, 192})
        QTest::addRow("%d dpi", dpi) << dpi;
}

void tst_HighDpi::layout()
{
    QFETCH(int, dpi);

    QVERIFY(setXftDpi(dpi));
    ChildProcess check;
    check.setProcessEnvironment(
            environment({QStringLiteral("QINGLUO_TEST_DPI=") + QString::number(dpi)}));
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(QINGLUO_LAYOUT_CHECK), QStringList());
    QVERIFY(check.waitForFinished(60000));
    if (check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0) {
        qWarning("%s", check.readAll().constData());
        QFAIL("the layout check failed; its report is above");
    }
}

QTEST_GUILESS_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
