// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The hexagram file, byte by byte and row by row.

#include "hexagramfile.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <utility>

namespace {

// The rows stand in eight blocks; each opens with a doubled trigram, and the
// rows after the head flip these key positions (1 = top line) of the head.
const char *const BlockHeads[]
        = {"@@@@@@", "*@**@*", "@**@**", "**@**@", "******", "@*@@*@", "*@@*@@", "@@*@@*"};
const QVector<QVector<int>> BlockFlips{
        {}, {6}, {5, 6}, {4, 5, 6}, {3, 4, 5, 6}, {2, 3, 4, 5, 6}, {2, 4, 5, 6}, {2}};

QStringList expectedKeys()
{
    QStringList keys;
    for (const char *head : BlockHeads) {
        for (const QVector<int> &flips : BlockFlips) {
            QString key = QLatin1String(head);
            for (int position : flips)
                key[position - 1] = key.at(position - 1) == QLatin1Char('@') ? QLatin1Char('*')
                                                                             : QLatin1Char('@');
            keys.append(key);
        }
    }
    return keys;
}

const QStringList NameLines{
        "乾卦。困龙得水。",       "姤卦。他乡遇友。",       "遁卦。浓云蔽日。",
        "否卦。虎落深坑。",       "风地观卦。旱荷得水。",   "山地剥卦。莺鹊同林。",
        "火地晋卦。锄地得金。",   "火天大有卦。砍树摸雀。", "坎为水卦。水底捞月。",
        "水泽节卦。斩将封神。",   "水雷屯卦。乱丝无头。",   "水火既济卦。金榜题名。",
        "泽火革卦。旱苗得雨。",   "雷火丰卦。古镜重明。",   "地火明夷卦。过河拆桥。",
        "地水师卦。马到成功。",   "艮为山卦。矮巴钩枣。",   "山火贲卦。喜气盈门。",
        "山天大畜卦。阵势得开。", "山泽损卦。推车掉耳。",   "火泽睽卦。贩猪卖羊。",
        "天泽履卦。凤鸣岐山。",   "风泽中孚卦。俊鸟出笼。", "风山渐卦。行走薄冰。",
        "震为雷卦。金钟夜撞。",   "雷地豫卦。青龙得位。",   "雷水解卦。五关脱难。",
        "雷风恒卦。鱼来撞网。",   "地风升卦。指日高升。",   "水风井卦。枯井生泉。",
        "泽风大过卦。夜梦金钱。", "泽雷随卦。推车靠涯。",   "坤为地卦。饿虎得食。",
        "地雷覆卦。夫妻反目。",   "地泽临卦。发政施仁。",   "地天泰卦。捷报三喜。",
        "雷天大壮卦。工师得木。", "泽天乖卦。游蜂脱网。",   "水天需卦。明珠出海。",
        "水地比卦。船得顺风。",   "离为火卦。天官赐福。",   "火山旅卦。宿鸟焚巢。",
        "火风鼎卦。渔人得利。",   "火水未济卦。太岁月建。", "山水蒙卦。小鬼偷钱。",
        "风水涣卦。隔河望金。",   "天水讼卦。二人争路。",   "天火同人卦。仙人指路。",
        "兑为泽卦。趁水和泥。",   "泽水困卦。挪梯抽杆。",   "泽地萃。鲤鱼变龙。",
        "泽山咸卦。萌芽出土。",   "水山赛卦。雨雪满途。",   "地山谦卦。二人分金。",
        "雷山小过卦。急过小桥。", "雷泽归妹卦。缘木求鱼。", "巽为风卦。孤舟得水。",
        "风天小畜卦。密云不雨。", "风火家人卦。镜里观花。", "风雷益卦。枯木开花。",
        "无雷无妄卦。鸟囚牢笼。", "火雷噬嗑卦。饥人遇食。", "山雷颐卦。渭水访贤。",
        "山风蛊卦。推磨贪道。"};

// Trigram name and image by the key characters of a half, top line first.
const QHash<QString, QPair<QString, QString>> Trigrams{
        {"@@@", {"乾", "天"}}, {"*@*", {"坎", "水"}}, {"@**", {"艮", "山"}}, {"**@", {"震", "雷"}},
        {"***", {"坤", "地"}}, {"@*@", {"离", "火"}}, {"*@@", {"兑", "泽"}}, {"@@*", {"巽", "风"}}};

// The characters by which a line can call up a trigram: its name, its image,
// and the near images the texts use for it (clouds and rain for water, sun
// and lightning for fire, wood for wind).
const QHash<QString, QString> TrigramCharacters{
        {"乾", "乾天"}, {"坎", "坎水云雨"}, {"艮", "艮山"}, {"震", "震雷"},
        {"坤", "坤地"}, {"离", "离火日电"}, {"兑", "兑泽"}, {"巽", "巽风木"}};

// The characters that make a verdict one about illness and its cure.
const QString IllnessCharacters = QStringLiteral("病疾医药疴痊症恙");

// A Chinese character of the Basic Multilingual Plane, as a pattern and as a test.
const QString Han = QStringLiteral("[\\x{3400}-\\x{9fff}]");
bool isHan(QChar c)
{
    return c.unicode() >= 0x3400 && c.unicode() <= 0x9fff;
}

QRegularExpression exactly(const QString &pattern)
{
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
}

// A marker, then lines of seven characters, then phrases of four, each
// closed by "，" or "。", the last by "。".
QRegularExpression verseShape(const QString &marker, int sevens, int fours)
{
    return exactly(QStringLiteral("%1：(%2{7}[，。]){%3}(%2{4}[，。]){%4}")
                           .arg(marker, Han)
                           .arg(sevens)
                           .arg(fours));
}

QRegularExpression anyVerseShape(const QString &marker)
{
    return exactly(QStringLiteral("%1：(%2{7}[，。])*(%2{4}[，。])*").arg(marker, Han));
}

// A quatrain of five-character lines, each closed by "，" or "。".
QRegularExpression fiveCharacterQuatrain(const QString &marker)
{
    return exactly(QStringLiteral("%1：(%2{5}[，。]){4}").arg(marker, Han));
}

QStringList fieldsOf(const HexagramFile::Entry &entry)
{
    return entry.value.split(QLatin1Char('|'), Qt::KeepEmptyParts);
}

// The short name between "【" and "】者" that an explanation opens with.
QString shortName(int row, const QString &nameLine)
{
    const QString name = nameLine.section(QStringLiteral("。"), 0, 0);
    if (row <= 4 || name.contains(QStringLiteral("为")))
        return name.left(1);
    if (row == 23)
        return QStringLiteral("孚");
    QString rest = name.mid(2);
    if (rest.endsWith(QStringLiteral("卦")))
        rest.chop(1);
    return rest;
}

// The phrases of the given length in a verse or judgement, its marker left out.
QStringList phrasesOf(const QString &field, int length)
{
    QStringList phrases;
    const QStringList parts = field.mid(2).split(QRegularExpression(QStringLiteral("[，。]")));
    for (const QString &part : parts) {
        if (part.size() == length)
            phrases.append(part);
    }
    return phrases;
}

// Notes the first row a text stands in; says so if it stood in another row.
QString recordRow(QHash<QString, int> &firstRow, const QString &text, int row)
{
    const int other = firstRow.value(text, row);
    firstRow.insert(text, other);
    return other == row ? QString()
                        : QStringLiteral("%1 in rows %2 and %3").arg(text).arg(other).arg(row);
}

// The rows given as they stand (乾 and 革), whose wording is not ours to mend.
bool isGivenRow(int row)
{
    return row == 1 || row == 13;
}

// The word an explanation glosses its short name with: "进" in
// "【晋】者，进也", "决" in "【乖】者，当作夬，决也".
QString glossOf(const QString &explanation)
{
    static const QRegularExpression gloss(
            QStringLiteral("^【[^】]+】者，(?:当作[^，。]+，)?([^，。]+?)也"));
    return gloss.match(explanation).captured(1);
}

} // namespace

class tst_HexagramFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void byteLayout();
    void keysInBlockOrder();
    void row_data();
    void row();
    void givenRows();
    void counts();
    void noPhraseSharedBetweenRows();
    void versesVaryTheirRhymes();
    void verdictsVaryTheirOpenings();
    void illnessVerdictsAreFewAndUnlike();
    void judgementsMostlyOpenOffTheImage();
    void noCharacterThriceInAJudgement();
    void wordsStandInFewRows_data();
    void wordsStandInFewRows();
    void miswrittenNamesAreMarked_data();
    void miswrittenNamesAreMarked();
    void glossesDifferBetweenRows();
    void noNearTwinsBetweenRows_data();
    void noNearTwinsBetweenRows();

private:
    QVector<HexagramFile::Entry> entries;
};

void tst_HexagramFile::initTestCase()
{
    entries = HexagramFile::entries();
    QCOMPARE(entries.size(), 64);
}

void tst_HexagramFile::byteLayout()
{
    const QByteArray bytes = HexagramFile::bytes();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF[ini]\r\n"));
    QCOMPARE(bytes.count("\r\n"), 64);
    QCOMPARE(bytes.count('\n'), 64);
    QCOMPARE(bytes.count('\r'), 64);
    QVERIFY(!bytes.endsWith('\n') && !bytes.endsWith('\r'));
    QVERIFY(!bytes.contains("\r\n\r\n"));
    QVERIFY(!bytes.contains(' '));
    QVERIFY(!bytes.contains('\t'));
    QCOMPARE(bytes.count("\xEF\xBB\xBF"), 1);

    // What the program embeds is this very file.
    QFile embedded(QStringLiteral(":/1.ini"));
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    QCOMPARE(embedded.readAll(), bytes);

    qInfo("file size: %d bytes", int(bytes.size()));
    QVERIFY2(bytes.size() >= 25000 && bytes.size() <= 27000, "about 26 KB");
}

void tst_HexagramFile::keysInBlockOrder()
{
    QStringList keys;
    for (const HexagramFile::Entry &entry : std::as_const(entries))
        keys.append(entry.key);
    const QStringList expected = expectedKeys();
    QCOMPARE(keys, expected);
    QCOMPARE(QSet<QString>(expected.cbegin(), expected.cend()).size(), 64);
    for (const QString &key : expected)
        QVERIFY(exactly(QStringLiteral("[@*]{6}")).match(key).hasMatch());
}

void tst_HexagramFile::row_data()
{
    QTest::addColumn<int>("row");
    for (int row = 1; row <= 64; ++row)
        QTest::addRow("row %d", row) << row;
}

void tst_HexagramFile::row()
{
    QFETCH(int, row);
    const HexagramFile::Entry entry = entries.at(row - 1);
    QStringList fields = fieldsOf(entry);
    QCOMPARE(fields.size(), row == 64 ? 5 : 4);
    if (row == 64)
        QCOMPARE(fields.takeLast(), QString());
    const QString name = fields.at(0), explanation = fields.at(1), verse = fields.at(2),
                  judgement = fields.at(3);

    // Name line: as the table has it, with the images of the key's trigrams.
    QCOMPARE(name, NameLines.at(row - 1));
    QVERIFY(name.size() >= 8 && name.size() <= 11);
    const auto upper = Trigrams.value(entry.key.left(3));
    const auto lower = Trigrams.value(entry.key.mid(3));
    if (row <= 4) {
        QVERIFY(exactly(Han + QStringLiteral("卦。") + Han + QStringLiteral("{4}。"))
                        .match(name)
                        .hasMatch());
    } else if (upper == lower) {
        QVERIFY(name.startsWith(upper.first + QStringLiteral("为") + upper.second
                                + QStringLiteral("卦。")));
    } else {
        const QString upperImage = row == 61 ? QStringLiteral("无") : upper.second;
        QVERIFY2(name.startsWith(upperImage + lower.second), qPrintable(name));
    }

    // Characters: Chinese ones, six full-width marks, and "|" between fields.
    for (const QChar c : entry.value) {
        QVERIFY2(isHan(c) || QStringLiteral("，。：、【】|").contains(c),
                 qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
    }
    for (const QString &field : std::as_const(fields))
        QVERIFY(field.endsWith(QStringLiteral("。")));

    QVERIFY2(explanation.startsWith(QStringLiteral("【%1】者").arg(shortName(row, name))),
             qPrintable(explanation.left(8)));
    // An image verse may also be a five-character quatrain, as 蒙's is.
    const QString verseMarker = row <= 4 ? QStringLiteral("曰") : QStringLiteral("象");
    QVERIFY2(anyVerseShape(verseMarker).match(verse).hasMatch()
                     || fiveCharacterQuatrain(verseMarker).match(verse).hasMatch(),
             qPrintable(verse));
    QVERIFY(anyVerseShape(QStringLiteral("断")).match(judgement).hasMatch());

    // Seven-character lines stand at least four to a verse: three alone read
    // as a quatrain that has lost a line.
    for (const QString &stanza : {verse, judgement}) {
        const int sevens = int(phrasesOf(stanza, 7).size());
        QVERIFY2(sevens == 0 || sevens >= 4,
                 qPrintable(
                         QStringLiteral("%1 seven-character lines in %2").arg(sevens).arg(stanza)));
    }
    // Four-character phrases are the verdicts of a judgement; tacked on to an
    // image verse they read as a judgement begun in the wrong field.
    if (!isGivenRow(row))
        QVERIFY2(phrasesOf(verse, 4).isEmpty(), qPrintable(verse));
    if (row <= 4)
        QVERIFY(verseShape(QStringLiteral("断"), 0, 4).match(judgement).hasMatch());
    if (explanation.contains(QStringLiteral("故有")))
        QVERIFY(explanation.contains(
                QStringLiteral("故有%1之象").arg(name.section(QStringLiteral("。"), 1, 1))));

    QVERIFY2(entry.bytes >= 325 && entry.bytes <= 526, qPrintable(QString::number(entry.bytes)));
}

void tst_HexagramFile::givenRows()
{
    QCOMPARE(entries.at(0).key + QLatin1Char('=') + entries.at(0).value,
             QStringLiteral(
                     "@@@@@@=乾卦。困龙得水。|"
                     "【乾】者，健也。刚健不曲中正，困龙得水，困渊中不得舒展，"
                     "忽然天降大雨，得雷鸣而起，任意飞腾，时来运转之兆。|曰：无不欢乐，上人见喜，"
                     "祸不成凶，诸事顺利。|断：刚健中正，久处逆境，马上有用，吉事上升。"));
    QCOMPARE(entries.at(12).key, QStringLiteral("*@@@*@"));
    QCOMPARE(fieldsOf(entries.at(12)),
             (QStringList{"泽火革卦。旱苗得雨。",
                          "【革】者，变革也。凶变为吉，故有旱苗得雨之象。春苗久旱，夏天无雨，苗枯，"
                          "幸得油然作云，沛然作雨苗则勃然而生，占此卦者，时来运转。",
                          "象：旱苗得雨茂堂堂，交易求财也相当，婚姻合伙皆如意，官司疾病皆无妨。",
                          "断：苗逢旱天渐渐衰，幸得天恩降雨来，忧去喜来能变化，谋望求财遂心怀。"
                          "出门大喜，走失能找，行人来信，百般凑巧。"}));
}

void tst_HexagramFile::counts()
{
    int shortExplanations = 0, longExplanations = 0, pictures = 0, fullVerses = 0,
        fullJudgements = 0;
    for (int row = 1; row <= 64; ++row) {
        const QStringList fields = fieldsOf(entries.at(row - 1));
        const int explanation = fields.at(1).size();
        const int verse = fields.at(2).size();
        const int judgement = fields.at(3).size();
        const QString context = QStringLiteral("row %1").arg(row);

        if (explanation >= 12 && explanation <= 28)
            ++shortExplanations;
        else if (explanation >= 53 && explanation <= 76)
            ++longExplanations;
        else
            QFAIL(qPrintable(context + QStringLiteral(": explanation of %1").arg(explanation)));
        if (fields.at(1).contains(QStringLiteral("之象")))
            ++pictures;

        if (verseShape(row <= 4 ? QStringLiteral("曰") : QStringLiteral("象"), 4, 0)
                    .match(fields.at(2))
                    .hasMatch())
            ++fullVerses;
        else
            QVERIFY2(verse >= 22 && verse <= 62, qPrintable(context));

        if (row <= 4)
            QCOMPARE(judgement, 22);
        else if (verseShape(QStringLiteral("断"), 4, 4).match(fields.at(3)).hasMatch())
            ++fullJudgements;
        else
            QVERIFY2(judgement >= 34 && judgement <= 59, qPrintable(context));
    }
    qInfo("explanations: %d short, %d long, %d with a picture; %d verses of 34 characters; "
          "%d judgements of 54 characters",
          shortExplanations, longExplanations, pictures, fullVerses, fullJudgements);
    QCOMPARE(shortExplanations, 45);
    QCOMPARE(longExplanations, 19);
    QCOMPARE(pictures, 56);
    QCOMPARE(fullVerses, 59);
    QCOMPARE(fullJudgements, 48);
}

void tst_HexagramFile::noPhraseSharedBetweenRows()
{
    // Every row is written on its own: no line of a verse or judgement, and
    // no clause of an explanation, stands in two rows.
    QHash<QString, int> firstRow;
    for (int row = 1; row <= 64; ++row) {
        const QStringList fields = fieldsOf(entries.at(row - 1));
        const QString picture = fields.at(0).section(QStringLiteral("。"), 1, 1);
        QSet<QString> phrases;
        for (int field = 1; field <= 3; ++field) {
            const QString text = fields.at(field).mid(field == 1 ? 0 : 2);
            const QStringList parts = text.split(QRegularExpression(QStringLiteral("[，。：、]")));
            for (const QString &part : parts) {
                if (part.size() >= 4 && part != picture)
                    phrases.insert(part);
            }
        }
        for (const QString &phrase : std::as_const(phrases)) {
            const QString clash = recordRow(firstRow, phrase, row);
            QVERIFY2(clash.isEmpty(), qPrintable(clash));
        }
    }
}

void tst_HexagramFile::versesVaryTheirRhymes()
{
    // A line's last three characters carry its rhyme and its sense; two rows
    // closing lines alike read as one formula, as "福自生" and "利自丰" did.
    QHash<QString, int> firstRow;
    int selfFormula = 0;
    for (int row = 1; row <= 64; ++row) {
        const QStringList fields = fieldsOf(entries.at(row - 1));
        for (const QString &line : phrasesOf(fields.at(2), 7) + phrasesOf(fields.at(3), 7)) {
            const QString clash = recordRow(firstRow, line.right(3), row);
            QVERIFY2(clash.isEmpty(), qPrintable(clash));
            if (line.at(5) == QChar(0x81EA)) // 自
                ++selfFormula;
        }
    }
    QVERIFY2(selfFormula <= 3,
             qPrintable(QStringLiteral("%1 lines end in \"…自…\"").arg(selfFormula)));
}

void tst_HexagramFile::verdictsVaryTheirOpenings()
{
    // The four-character verdicts of the judgements speak of marriage,
    // travel, lawsuits, illness and the like, each row of what suits it: no
    // opening such as "婚姻" or "行人" stands in more than a handful of rows.
    QHash<QString, QSet<int>> rowsByOpening;
    for (int row = 1; row <= 64; ++row) {
        for (const QString &verdict : phrasesOf(fieldsOf(entries.at(row - 1)).at(3), 4))
            rowsByOpening[verdict.left(2)].insert(row);
    }
    for (auto it = rowsByOpening.cbegin(); it != rowsByOpening.cend(); ++it)
        QVERIFY2(it.value().size() <= 8,
                 qPrintable(QStringLiteral("%1 opens verdicts in %2 rows")
                                    .arg(it.key())
                                    .arg(it.value().size())));
}

void tst_HexagramFile::illnessVerdictsAreFewAndUnlike()
{
    // An illness verdict suits a few hexagrams only, and each says its own
    // thing: "病宜静养" and "养病宜静" were one verdict twice.
    QVector<QPair<int, QString>> verdicts;
    QSet<int> rows;
    for (int row = 1; row <= 64; ++row) {
        for (const QString &verdict : phrasesOf(fieldsOf(entries.at(row - 1)).at(3), 4)) {
            const bool illness = std::any_of(verdict.cbegin(), verdict.cend(),
                                             [](QChar c) { return IllnessCharacters.contains(c); });
            if (illness) {
                verdicts.append({row, verdict});
                rows.insert(row);
            }
        }
    }
    qInfo("illness verdicts in %d rows", int(rows.size()));
    QVERIFY2(rows.size() <= 10, qPrintable(QString::number(rows.size())));

    // Two verdicts share no two characters running ("久病"), and besides the
    // word for the illness no more than one character in any order.
    for (int i = 0; i < verdicts.size(); ++i) {
        for (int j = i + 1; j < verdicts.size(); ++j) {
            const QString &first = verdicts.at(i).second, &second = verdicts.at(j).second;
            QString shared;
            for (const QChar c : first) {
                if (!IllnessCharacters.contains(c) && second.contains(c) && !shared.contains(c))
                    shared.append(c);
            }
            bool sharedRun = false;
            for (int k = 0; k + 1 < first.size(); ++k)
                sharedRun = sharedRun || second.contains(first.mid(k, 2));
            QVERIFY2(shared.size() <= 1 && !sharedRun,
                     qPrintable(QStringLiteral("%1 in row %2 and %3 in row %4 share %5")
                                        .arg(first)
                                        .arg(verdicts.at(i).first)
                                        .arg(second)
                                        .arg(verdicts.at(j).first)
                                        .arg(sharedRun ? QStringLiteral("two characters running")
                                                       : shared)));
        }
    }
}

void tst_HexagramFile::judgementsMostlyOpenOffTheImage()
{
    // A judgement verse that opens on its own trigrams, as "雷风相伴" or
    // "泽中蓄水" did, restates what the name line already shows; most open
    // on the matter itself.
    int verses = 0;
    QStringList onImage;
    for (int row = 1; row <= 64; ++row) {
        const HexagramFile::Entry &entry = entries.at(row - 1);
        const QStringList lines = phrasesOf(fieldsOf(entry).at(3), 7);
        if (lines.isEmpty())
            continue;
        ++verses;
        const QString characters = TrigramCharacters.value(Trigrams.value(entry.key.left(3)).first)
                + TrigramCharacters.value(Trigrams.value(entry.key.mid(3)).first);
        QVERIFY(!characters.isEmpty());
        const QString opening = lines.first().left(4);
        if (std::any_of(opening.cbegin(), opening.cend(),
                        [&](QChar c) { return characters.contains(c); }))
            onImage.append(QStringLiteral("%1 %2").arg(row).arg(lines.first()));
    }
    qInfo("%d of %d judgement verses open on their trigrams", int(onImage.size()), verses);
    QVERIFY2(onImage.size() * 2 < verses, qPrintable(onImage.join(QStringLiteral(", "))));
}

void tst_HexagramFile::noCharacterThriceInAJudgement()
{
    // A judgement is four lines and a few verdicts: besides the hexagram's
    // own name, a character that stands in it three times ("决" in 夬's, "无"
    // in 艮's "无过失", "无益" and "知足无忧") reads as words run short.
    QStringList repeats;
    for (int row = 1; row <= 64; ++row) {
        if (isGivenRow(row))
            continue;
        const QStringList fields = fieldsOf(entries.at(row - 1));
        const QString name = shortName(row, fields.at(0));
        QMap<QChar, int> counts;
        for (const QChar c : fields.at(3).mid(2)) {
            if (isHan(c) && !name.contains(c))
                ++counts[c];
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() >= 3)
                repeats.append(QStringLiteral("%1 %2 times in row %3")
                                       .arg(it.key())
                                       .arg(it.value())
                                       .arg(row));
        }
    }
    QVERIFY2(repeats.isEmpty(), qPrintable(repeats.join(QStringLiteral("; "))));
}

void tst_HexagramFile::wordsStandInFewRows_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("rowsAllowed");
    const auto none = [](const QString &word, const QString &reason) {
        QTest::newRow(word.toUtf8().constData()) << word << reason << 0;
    };
    const auto once = [](const QString &word, const QString &reason) {
        QTest::newRow(word.toUtf8().constData()) << word << reason << 1;
    };

    // The rows are written in the book's register, literary with a folk
    // colouring; these words are of today's speech or papers.
    none(QStringLiteral("预谋"), QStringLiteral("the word of criminal law"));
    none(QStringLiteral("速效"), QStringLiteral("a word of advertising"));
    const QString modern = QStringLiteral("a modern word");
    none(QStringLiteral("考试"), modern);
    none(QStringLiteral("内敛"), modern);
    none(QStringLiteral("作息"), modern);
    none(QStringLiteral("落后"), modern);
    none(QStringLiteral("延迟"), modern);
    none(QStringLiteral("费时"), modern);
    none(QStringLiteral("甘于"), modern);
    none(QStringLiteral("上进"), QStringLiteral("today's sense of striving"));
    none(QStringLiteral("空想"), modern);
    none(QStringLiteral("喜讯"), QStringLiteral("a word of today's papers"));
    none(QStringLiteral("筹划"), modern);
    none(QStringLiteral("鱼群"), modern);
    none(QStringLiteral("搁浅"), modern);
    none(QStringLiteral("呼救"), modern);
    none(QStringLiteral("争执"), modern);
    none(QStringLiteral("动工"), modern);
    none(QStringLiteral("指尖"), modern);
    none(QStringLiteral("彩礼"), QStringLiteral("today's word for betrothal gifts"));
    none(QStringLiteral("事半功倍"), QStringLiteral("a saying of today's speech"));
    none(QStringLiteral("知足常乐"), QStringLiteral("a saying of today's speech"));

    // Words of the street, which the verses and verdicts put in written form.
    const QString spoken = QStringLiteral("spoken, not written");
    none(QStringLiteral("挣开"), spoken);
    none(QStringLiteral("到底"), spoken);
    none(QStringLiteral("须得"), spoken);
    none(QStringLiteral("明人"), spoken);
    none(QStringLiteral("不怕"), spoken);
    none(QStringLiteral("心焦"), spoken);
    none(QStringLiteral("咬开"), spoken);
    none(QStringLiteral("心上"), spoken);
    none(QStringLiteral("灶房"), spoken);
    none(QStringLiteral("街坊"), spoken);
    none(QStringLiteral("辩白"), spoken);
    none(QStringLiteral("了结"), spoken);
    none(QStringLiteral("去根"), spoken);

    // Words that are no words, or say what the row does not mean.
    none(QStringLiteral("懵童"), QStringLiteral("no word: 童蒙 or 蒙童"));
    none(QStringLiteral("陇田"), QStringLiteral("no word: 陇亩 or 良田"));
    none(QStringLiteral("莽动"), QStringLiteral("no word: 妄动 or 躁进"));
    none(QStringLiteral("卑躬"), QStringLiteral("the servility of 卑躬屈膝, not modesty"));

    // A word that carries a story or a verdict, shared by two rows, makes one
    // read as the other told again, though no phrase of four characters is
    // shared: 坤's hungry tiger chasing deer stood in 否's story too, and the
    // fisherman of 恒 waited for "one night" as the boatman of 巽 did.
    once(QStringLiteral("逐鹿"), QStringLiteral("the tiger chasing deer"));
    once(QStringLiteral("一夕"), QStringLiteral("the night a long wait ends"));
    once(QStringLiteral("恩如"), QStringLiteral("kindness likened to rain"));
    once(QStringLiteral("得直"), QStringLiteral("a lawsuit won"));
    once(QStringLiteral("口角"), QStringLiteral("a quarrel laid to rest"));
    once(QStringLiteral("仕进"), QStringLiteral("rising in office"));
    once(QStringLiteral("全身"), QStringLiteral("keeping oneself whole"));
    once(QStringLiteral("此身"), QStringLiteral("the self put at risk"));
    once(QStringLiteral("妄动"), QStringLiteral("a rash move warned against"));
    once(QStringLiteral("反伤"), QStringLiteral("harm turned back on oneself"));

    // So does a scene or an image: 坎's child drew at a village well as 井's
    // villagers did, a man stood in a tree-top in 艮 and in 困, the pearl
    // diver of 需 and the boatman of 巽 both waited on the shore for the
    // tide, and 睽, 未济 and 讼 were all "相违"; 观's gardener opened the vein
    // of a spring as 井's villagers did, and 涣 gathered its people at the
    // temple where 萃's gather.
    once(QStringLiteral("井"), QStringLiteral("a well drawn from"));
    once(QStringLiteral("梢头"), QStringLiteral("a man up in a tree-top"));
    once(QStringLiteral("潮"), QStringLiteral("a wait on the shore for the tide"));
    once(QStringLiteral("孤灯"), QStringLiteral("the lonely lamp of a cold room"));
    once(QStringLiteral("竹笼"), QStringLiteral("a bird in a bamboo cage"));
    once(QStringLiteral("相违"), QStringLiteral("being at odds, said of 睽, 未济 and 讼 alike"));
    once(QStringLiteral("脉"), QStringLiteral("the vein of a spring opened again"));
    once(QStringLiteral("庙"), QStringLiteral("the people gathered at the temple"));
    // 讼's quarrel took a forked road (歧途) and 同人's travellers stood at
    // one (歧路); 中孚's bird and 兑's friends both poured out their hearts
    // (吐诚衷, 吐衷情); 大畜's army and 解's rider both broke out of an
    // encirclement; 晋's farmer and 中孚's bird both rose into the blue clouds.
    once(QStringLiteral("歧"), QStringLiteral("a forked road"));
    once(QStringLiteral("衷"), QStringLiteral("a heart poured out"));
    once(QStringLiteral("重围"), QStringLiteral("an encirclement broken"));
    once(QStringLiteral("青云"), QStringLiteral("a rise into the blue clouds"));

    // And a picture of a name line belongs to its own row: 他乡 is 姤's and
    // 高升 is 升's.
    once(QStringLiteral("他乡"), QStringLiteral("姤's far place"));
    once(QStringLiteral("高升"), QStringLiteral("升's rise"));
}

void tst_HexagramFile::wordsStandInFewRows()
{
    QFETCH(QString, word);
    QFETCH(QString, reason);
    QFETCH(int, rowsAllowed);
    QStringList rows;
    for (int row = 1; row <= 64; ++row) {
        // The explanation, the verse and the judgement of the rows that are
        // ours: the name line's picture is the row's own.
        const QStringList texts = fieldsOf(entries.at(row - 1)).mid(1, 3);
        if (!isGivenRow(row) && texts.join(QLatin1Char('|')).contains(word))
            rows.append(QString::number(row));
    }
    QVERIFY2(rows.size() <= rowsAllowed,
             qPrintable(QStringLiteral("%1 (%2) in rows %3")
                                .arg(word, reason, rows.join(QStringLiteral(", ")))));
}

void tst_HexagramFile::miswrittenNamesAreMarked_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("meant");

    // Three name lines keep a name miswritten for the hexagram's own. Glossing
    // it as if it meant that hexagram ("【乖】者，夬也") would make 乖 mean
    // 决, while 睽 is glossed 乖 in its own sense; the explanation says what
    // the name stands for and glosses that.
    QTest::newRow("乖 for 夬") << QStringLiteral("乖") << QStringLiteral("夬");
    QTest::newRow("赛 for 蹇") << QStringLiteral("赛") << QStringLiteral("蹇");
    QTest::newRow("覆 for 复") << QStringLiteral("覆") << QStringLiteral("复");
}

void tst_HexagramFile::miswrittenNamesAreMarked()
{
    QFETCH(QString, written);
    QFETCH(QString, meant);
    const QString opening = QStringLiteral("【%1】者，").arg(written);
    int rows = 0;
    for (const HexagramFile::Entry &entry : std::as_const(entries)) {
        const QString explanation = fieldsOf(entry).at(1);
        if (!explanation.startsWith(opening))
            continue;
        ++rows;
        QVERIFY2(explanation.startsWith(opening + QStringLiteral("当作%1，").arg(meant)),
                 qPrintable(QStringLiteral("%1 does not say that %2 stands for %3")
                                    .arg(explanation.section(QStringLiteral("。"), 0, 0), written,
                                         meant)));
    }
    QCOMPARE(rows, 1);
}

void tst_HexagramFile::glossesDifferBetweenRows()
{
    // Each hexagram has a gloss of its own: "【解】者，散也" beside
    // "【涣】者，散也" made 解 and 涣 one hexagram to the reader.
    QHash<QString, int> firstRow;
    QStringList clashes;
    for (int row = 1; row <= 64; ++row) {
        const QString explanation = fieldsOf(entries.at(row - 1)).at(1);
        const QString gloss = glossOf(explanation);
        QVERIFY2(!gloss.isEmpty(), qPrintable(explanation.left(12)));
        const QString clash = recordRow(firstRow, gloss + QStringLiteral("也"), row);
        if (!clash.isEmpty())
            clashes.append(clash);
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
}

void tst_HexagramFile::noNearTwinsBetweenRows_data()
{
    QTest::addColumn<int>("length");

    // Two rows whose lines or verdicts differ in a character or two read as
    // one formula filled in twice: "一鼓长驱摧敌垒" and "一鼓齐驱冲阵破",
    // "所求多遂" and "所谋多遂".
    QTest::newRow("seven-character lines") << 7;
    QTest::newRow("four-character phrases") << 4;
}

void tst_HexagramFile::noNearTwinsBetweenRows()
{
    QFETCH(int, length);
    QVector<QPair<int, QString>> phrases;
    for (int row = 1; row <= 64; ++row) {
        const QStringList fields = fieldsOf(entries.at(row - 1));
        for (const QString &phrase :
             phrasesOf(fields.at(2), length) + phrasesOf(fields.at(3), length))
            phrases.append({row, phrase});
    }
    // No two agree in more than two places.
    QStringList twins;
    for (int i = 0; i < phrases.size(); ++i) {
        for (int j = i + 1; j < phrases.size(); ++j) {
            if (phrases.at(i).first == phrases.at(j).first)
                continue;
            const QString &first = phrases.at(i).second, &second = phrases.at(j).second;
            int alike = 0;
            for (int k = 0; k < length; ++k)
                alike += first.at(k) == second.at(k) ? 1 : 0;
            if (alike > 2)
                twins.append(QStringLiteral("%1 in row %2 and %3 in row %4")
                                     .arg(first)
                                     .arg(phrases.at(i).first)
                                     .arg(second)
                                     .arg(phrases.at(j).first));
        }
    }
    QVERIFY2(twins.isEmpty(), qPrintable(twins.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(tst_HexagramFile)
#include "tst_hexagramfile.moc"
