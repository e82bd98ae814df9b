// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// readIniValue on the embedded hexagram file and on files that go wrong.

#include "hexagramfile.h"
#include "messagecapture.h"
#include "objectcounter.h"
#include "readinivalue.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Resource = QStringLiteral("://1.ini");
const QString Group = QStringLiteral("ini");

QString allKeys(int index)
{
    QString key;
    for (int bit = 5; bit >= 0; --bit)
        key.append(QLatin1Char((index >> bit) & 1 ? '*' : '@'));
    return key;
}

} // namespace

class tst_Lookup : public QObject
{
    Q_OBJECT

private slots:
    void knownEntries_data();
    void knownEntries();
    void everyKeyGivesItsRow();
    void bothResourcePaths();
    void emptyText_data();
    void emptyText();
    void fileWithoutByteOrderMark();
    void noSettingsObjectOutlivesItsLookup();
};

void tst_Lookup::knownEntries_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("start");
    QTest::newRow("乾") << "@@@@@@" << 4 << "乾卦。困龙得水。|【乾】者，健也。";
    QTest::newRow("姤, first line cast is the top") << "@@@@@*" << 4 << "姤卦。他乡遇友。|";
    QTest::newRow("乖, bottom line yang") << "*@@@@@" << 4 << "泽天乖卦。游蜂脱网。|";
    QTest::newRow("萃 has no 卦") << "*@@***" << 4 << "泽地萃。鲤鱼变龙。|";
    QTest::newRow("蛊 ends with |") << "@**@@*" << 5 << "山风蛊卦。推磨贪道。|";
}

void tst_Lookup::knownEntries()
{
    QFETCH(QString, key);
    QFETCH(int, fieldCount);
    QFETCH(QString, start);
    const QString text = readIniValue(Resource, Group, key);
    QVERIFY2(text.startsWith(start), qPrintable(text.left(40)));
    const QStringList fields = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    QCOMPARE(fields.size(), fieldCount);
    if (fieldCount == 5)
        QVERIFY(fields.last().isEmpty());
}

void tst_Lookup::everyKeyGivesItsRow()
{
    // Qt's INI reader must hand back every value exactly as the file holds it.
    QHash<QString, QString> stored;
    const QVector<HexagramFile::Entry> entries = HexagramFile::entries();
    for (const HexagramFile::Entry &entry : entries)
        stored.insert(entry.key, entry.value);
    for (int index = 0; index < 64; ++index) {
        const QString key = allKeys(index);
        QVERIFY2(stored.contains(key), qPrintable(key));
        QCOMPARE(readIniValue(Resource, Group, key), stored.value(key));
    }
}

void tst_Lookup::bothResourcePaths()
{
    const QString doubled
            = readIniValue(QStringLiteral("://1.ini"), Group, QStringLiteral("***@*@"));
    QVERIFY(doubled.startsWith(QStringLiteral("地火明夷卦。")));
    QCOMPARE(readIniValue(QStringLiteral(":/1.ini"), Group, QStringLiteral("***@*@")), doubled);
}

void tst_Lookup::emptyText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty key") << Resource << Group << "";
    QTest::newRow("five characters") << Resource << Group << "@@@@@";
    QTest::newRow("seven characters") << Resource << Group << "@@@@@@@";
    QTest::newRow("other characters") << Resource << Group << "@@@@@o";
    QTest::newRow("empty group") << Resource << ""
                                 << "@@@@@@";
    // Not "INI": Qt reads INI files without regard to case on Windows.
    QTest::newRow("other group") << Resource << "hexagrams"
                                 << "@@@@@@";
    QTest::newRow("missing resource") << ":/2.ini" << Group << "@@@@@@";
    QTest::newRow("missing file") << "/nonexistent/1.ini" << Group << "@@@@@@";
    // A directory cannot be read as a file, even by root (who can read a
    // file whatever its permissions say).
    QTest::newRow("unreadable path") << QDir::tempPath() << Group << "@@@@@@";
}

void tst_Lookup::emptyText()
{
    QFETCH(QString, path);
    QFETCH(QString, group);
    QFETCH(QString, key);
    MessageCapture capture;
    const QString text = readIniValue(path, group, key);
    QVERIFY2(text.isEmpty(), qPrintable(text.left(20)));
    QVERIFY(capture.messages.isEmpty()); // nothing is reported
}

void tst_Lookup::fileWithoutByteOrderMark()
{
    QByteArray bytes = HexagramFile::bytes();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    bytes.remove(0, 3);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile copy(dir.filePath(QStringLiteral("1.ini")));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    copy.close();

    const QString nameLine = QStringLiteral("乾卦。困龙得水。");
    const QString title = readIniValue(copy.fileName(), Group, QStringLiteral("@@@@@@"))
                                  .section(QLatin1Char('|'), 0, 0);
#if QT_VERSION_MAJOR < 6
    // Qt 5 reads an INI file without the mark as Latin-1: the texts are garbled.
    QCOMPARE(title, QString::fromLatin1(nameLine.toUtf8()));
#else
    // Qt 6 reads INI files as UTF-8 with or without the mark.
    QCOMPARE(title, nameLine);
#endif
}

void tst_Lookup::noSettingsObjectOutlivesItsLookup()
{
    readIniValue(Resource, Group, QStringLiteral("@@@@@@")); // first use sets Qt up
    ObjectCounter counter;
    for (int i = 0; i < 1000; ++i)
        readIniValue(Resource, Group, allKeys(i % 64));
    QVERIFY2(ObjectCounter::createdCount() >= 1000, "each lookup opens its own settings object");
    QCOMPARE(ObjectCounter::aliveCount(), 0);
}

QTEST_GUILESS_MAIN(tst_Lookup)
#include "tst_lookup.moc"
