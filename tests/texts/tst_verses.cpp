// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The seven-character lines of every verse and judgement, read as regulated
// verse (七言近体诗): the tones of their even places, how each line joins the
// one before, the tone of each line's end, 孤平 and 三平尾, and the rhyme.
// Every tone and rhyme comes from data: the Middle Chinese readings (the
// 广韵's sound system) of Rime's zyenpheng dictionary, reached from the
// file's simplified characters through OpenCC's table of traditional forms.
// docs/texts.md describes the rules.

#include "hexagramfile.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <utility>

namespace {

// The tone classes a character can take, as bits: both for a character with
// readings in either class (多音字), none for one the dictionary lacks.
constexpr int Level = 1;   // 平
constexpr int Oblique = 2; // 仄: 上, 去 and 入
constexpr int EitherTone = Level | Oblique;

// Readings the dictionary ranks below this share of a character's use are
// rare senses (不 in the level and rising tones, 光 and 风 in the 去 tone, 正
// of 正月): counted, they would let such common characters stand anywhere.
// 忘 and 论, whose level readings verse uses, are ranked 3 %.
constexpr double RarestReadingPercent = 3;

// The 30 level rhymes of the 平水韵, each with the finals, as the dictionary
// spells them, of the 广韵 rhymes it joins (the standard grouping). A final
// is a reading without its initial consonants and its tone letter, where a
// leading "j" (a palatal initial, or the front medial of 重纽 rhymes) reads as
// "i"; an "r" after the initial is the medial of the second division, or that
// of the retroflex initials of 知 and 庄. "ia" after k, kh or g (伽, 茄) is
// of 戈, in 歌.
struct RhymeGroup
{
    const char *name;
    const char *guangyunRhymes;
    const char *finals;
};
constexpr RhymeGroup RhymeGroups[] = {
        {"东", "东", "ung iung riung"},
        {"冬", "冬钟", "uung yung ryung"},
        {"江", "江", "rung"},
        {"支", "支脂之", "ie ye rie rye ii yi rii ryi i ri"},
        {"微", "微", "ioi yoi"},
        {"鱼", "鱼", "io rio"},
        {"虞", "虞模", "yo ryo o"},
        {"齐", "齐", "e ue"},
        {"佳", "佳皆", "re rue rai ruai"},
        {"灰", "灰咍", "ai uai"},
        {"真", "真谆臻", "in rin yn ryn"},
        {"文", "文欣", "yon ion"},
        {"元", "元魂痕", "ian yan uon on"},
        {"寒", "寒桓", "an uan"},
        {"删", "删山", "ran ruan ren ruen"},
        {"先", "先仙", "en uen ien yen rien ryen"},
        {"萧", "萧宵", "eu ieu rieu"},
        {"肴", "肴", "rau"},
        {"豪", "豪", "au"},
        {"歌", "歌戈", "a ua ya"},
        {"麻", "麻", "ra rua ia ria"},
        {"阳", "阳唐", "iang yang riang ang uang"},
        {"庚", "庚耕清", "rang ruang ieng yeng rieng reng rueng"},
        {"青", "青", "eng ueng"},
        {"蒸", "蒸登", "ing ring ong uong"},
        {"尤", "尤侯幽", "iu riu u y ry"},
        {"侵", "侵", "im rim"},
        {"覃", "覃谈", "om am"},
        {"盐", "盐添严", "iem em iam riem"},
        {"咸", "咸衔凡", "rem ram yam"},
};

// Rhymes near enough for a verse's first line: the 平水韵 groups that one
// section of the 词林正韵 joins (佳, 灰 and 元 are split between two).
constexpr const char *NeighbourRhymes[]
        = {"东冬",   "江阳",     "支微齐灰", "鱼虞",   "佳灰",  "佳麻",
           "真文元", "元寒删先", "萧肴豪",   "庚青蒸", "覃盐咸"};

// The dictionary gives 間 only its 去 reading and files the level one under
// 閒, the older form of the same character.
const QHash<QString, QString> OlderForms{{QStringLiteral("間"), QStringLiteral("閒")}};

// Characters of both classes whose sense in a word decides their reading, as
// a reader of the verse takes them, each reading as the dictionary spells it.
// The data alone cannot tell 栋桡, where the ridgepole bends (去), from 兰桡,
// an oar (平), and let 栋桡 stand at a level place. A character of the table
// in a word not listed still passes either place. Words are parted by "|"; a
// character twice in a word (重重) takes the reading in both places.
struct SenseReading
{
    const char *character;
    const char *reading;
    const char *words;
};
const SenseReading ReadBySense[] = {
        {"桡", "nrauh", "栋桡"},                                     // bent
        {"桡", "njeu", "兰桡|桡楫"},                                 // an oar
        {"重", "dryung", "重重|千重|重围|重砌|重关"},                // again, layered
        {"重", "dryungx", "持重|屋重|重千钧|重任"},                  // heavy, weighty
        {"长", "driang", "长津|长驱|钩长|长抱恨|长风|绵长|长空"},    // long
        {"长", "triangx", "苗长|阳长|能长|盛长|水长"},               // to grow
        {"过", "kuah", "过失|赦过|小过|宜过|过盛|改过"},             // a fault, beyond measure
        {"行", "ghrang", "行止|时行|而行|远行|行天|雨行|施行|饥行"}, // to go, to do
        {"行", "ghrangh", "行恒"},                                   // conduct
        {"分", "pyon", "分明|分路|分驰|分群|分金|分来"},             // to divide
        {"分", "byonh", "己分|非分"},                                // one's due
        {"将", "ciang", "翻将|将倾|将穷|若将|且将"},                 // to take, about to
        {"和", "ghua", "雍和|和融|心和|和气|和风"},                  // in harmony
        {"和", "ghuah", "鹤和"},                                     // to answer a call
        {"应", "qingh", "感应|应唤"},                                // to answer
        {"教", "krau", "莫教"},                                      // to let
        {"几", "kioi", "知几|几望"},                                 // the first sign, nearly
        {"几", "kioix", "几秋"},                                     // how many
        {"王", "yang", "先王|君王|王临|王姬"},                       // a king
        {"望", "myangh", "德望|几望|望空|望长空"},                   // repute, full moon, to gaze
        {"论", "luon", "深论"},                                      // to discuss
};

// Rows 1 and 13 are given as they stand and may not change: row 1 has no
// seven-character line, and row 13's verse is no regulated verse, nor is its
// judgement (lines 1 and 4 break the even places, 来 and 怀 rhyme apart).
bool isGivenRow(int row)
{
    return row == 1 || row == 13;
}

int toneOf(const QString &reading)
{
    switch (reading.back().toLatin1()) {
    case 'x': // 上
    case 'h': // 去
    case 'd': // 去 of the rhymes that have no other tone (祭 泰 夬 废)
    case 'p': // 入
    case 't':
    case 'k':
        return Oblique;
    default:
        return Level;
    }
}

// The class that the sense of the word around place p of a line gives its
// character, or 0 where no word of the table stands.
int toneBySense(const QString &line, int p)
{
    for (const SenseReading &sense : ReadBySense) {
        if (line.at(p) != QString::fromUtf8(sense.character).at(0))
            continue;
        const QStringList words = QString::fromUtf8(sense.words).split(QLatin1Char('|'));
        for (const QString &word : words) {
            for (int k = int(word.indexOf(line.at(p))); k >= 0;
                 k = int(word.indexOf(line.at(p), k + 1))) {
                if (p >= k && line.mid(p - k, word.size()) == word)
                    return toneOf(QString::fromLatin1(sense.reading));
            }
        }
    }
    return 0;
}

// The final of a level reading (which has no tone letter).
QString finalOf(const QString &reading)
{
    static const QRegularExpression initial(QStringLiteral("^[pbmtdnczskgqhl']*"));
    QString final = reading;
    final.remove(initial);
    if (final.startsWith(QLatin1Char('j'))) {
        final.remove(0, 1);
        if (!final.startsWith(QLatin1Char('i')) && !final.startsWith(QLatin1Char('y')))
            final.prepend(QLatin1Char('i'));
    }
    return final;
}

// The rhyme group of a level reading, "?" and the final where the table has
// none.
QString rhymeOf(const QString &reading)
{
    static const QHash<QString, QString> groupOfFinal = [] {
        QHash<QString, QString> groups;
        for (const RhymeGroup &group : RhymeGroups) {
            const QStringList finals = QString::fromLatin1(group.finals).split(QLatin1Char(' '));
            for (const QString &final : finals)
                groups.insert(final, QString::fromUtf8(group.name));
        }
        return groups;
    }();
    static const QRegularExpression velar(QStringLiteral("^(k|kh|g)ia$"));
    const QString final = finalOf(reading);
    if (velar.match(reading).hasMatch())
        return QStringLiteral("歌");
    return groupOfFinal.value(final, QLatin1Char('?') + final);
}

bool areNeighbours(const QString &one, const QString &other)
{
    if (one == other)
        return true;
    for (const char *set : NeighbourRhymes) {
        const QString rhymes = QString::fromUtf8(set);
        if (rhymes.contains(one) && rhymes.contains(other))
            return true;
    }
    return false;
}

// What the dictionary says of a character of the file.
struct Character
{
    int tones = 0;
    QStringList rhymes; // of its level readings
};

class Readings
{
public:
    QString load(const QString &dictionaryPath, const QString &formsPath);
    Character operator[](QChar simplified) const;
    QStringList spellings(QChar simplified) const;

private:
    QHash<QString, QStringList> readings;   // by traditional character
    QHash<QString, QStringList> forms;      // traditional forms by simplified character
    mutable QHash<QChar, Character> looked; // what operator[] found
};

QList<QByteArray> linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

// Loads the dictionary ("character TAB reading [TAB share %]" after the
// header's "..." line) and the forms ("simplified TAB traditional ..."); says
// what went wrong, if anything.
QString Readings::load(const QString &dictionaryPath, const QString &formsPath)
{
    const QList<QByteArray> dictionary = linesOf(dictionaryPath);
    static const QRegularExpression spelling(QStringLiteral("^[a-z']+$"));
    bool inBody = false;
    for (const QByteArray &line : dictionary) {
        if (!inBody) {
            inBody = line == "...";
            continue;
        }
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        // Words of several characters have readings joined by spaces.
        if (fields.size() < 2 || !spelling.match(fields.at(1)).hasMatch())
            continue;
        if (fields.size() > 2 && fields.at(2).endsWith(QLatin1Char('%'))
            && fields.at(2).chopped(1).toDouble() < RarestReadingPercent)
            continue;
        readings[fields.at(0)].append(fields.at(1));
    }
    if (readings.size() < 20000)
        return QStringLiteral("%1: %2 characters only").arg(dictionaryPath).arg(readings.size());

    const QList<QByteArray> table = linesOf(formsPath);
    for (const QByteArray &line : table) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() == 2)
            forms.insert(fields.at(0), fields.at(1).split(QLatin1Char(' ')));
    }
    if (forms.size() < 2000)
        return QStringLiteral("%1: %2 characters only").arg(formsPath).arg(forms.size());
    return {};
}

// A simplified character takes the readings of each of its traditional forms
// and its own, if the dictionary has it.
QStringList Readings::spellings(QChar simplified) const
{
    QStringList characters{simplified};
    characters += forms.value(simplified);
    for (int i = 0, size = int(characters.size()); i < size; ++i) {
        if (OlderForms.contains(characters.at(i)))
            characters.append(OlderForms.value(characters.at(i)));
    }
    QStringList found;
    for (const QString &c : std::as_const(characters))
        found += readings.value(c);
    return found;
}

Character Readings::operator[](QChar simplified) const
{
    const auto known = looked.constFind(simplified);
    if (known != looked.cend())
        return known.value();
    Character character;
    const QStringList found = spellings(simplified);
    for (const QString &reading : found) {
        character.tones |= toneOf(reading);
        if (toneOf(reading) == Level && !character.rhymes.contains(rhymeOf(reading)))
            character.rhymes.append(rhymeOf(reading));
    }
    looked.insert(simplified, character);
    return character;
}

QString toneName(int tones)
{
    switch (tones) {
    case Level:
        return QStringLiteral("平");
    case Oblique:
        return QStringLiteral("仄");
    case EitherTone:
        return QStringLiteral("中"); // as the verse patterns write "either"
    default:
        return QStringLiteral("？");
    }
}

struct Fault
{
    int line;
    int position;
    QString kind;
    QString detail;
};

bool isOneTone(int tones)
{
    return tones == Level || tones == Oblique;
}

struct LineFault
{
    int position;
    const char *kind;
};

// The faults of one line on its own (its index counts from 0), places 2, 4, 6
// and 7 each read in one class.
QVector<LineFault> faultsOfLine(const QVector<int> &t, int index)
{
    QVector<LineFault> faults;
    // 律句: places 2, 4 and 6 alternate.
    if (t[1] == t[3])
        faults.append({4, "失律"});
    if (t[3] == t[5])
        faults.append({6, "失律"});
    // The rhyming lines end level, the other lines but the first oblique.
    const bool rhyming = index % 2 == 1;
    if (rhyming && t[6] == Oblique)
        faults.append({7, "韵脚不平"});
    if (index > 0 && !rhyming && t[6] == Level)
        faults.append({7, "出句平收"});
    // A level-ending line of the shape ⊙仄⊙平⊙仄平 keeps place 3 level,
    // unless place 5 is (仄仄仄平平仄平); no line ends in three level places.
    if (t[6] == Level) {
        if (t[1] == Oblique && t[3] == Level && t[5] == Oblique && t[2] == Oblique
            && t[4] == Oblique)
            faults.append({3, "孤平"});
        if (t[4] == Level && t[5] == Level)
            faults.append({5, "三平尾"});
    }
    return faults;
}

// The rhyme: the group that most rhyming lines share, a tie broken by the
// first line's level readings, then by the earlier line. The first line, if it
// ends level, rhymes in that group or a neighbour.
void addRhymeFaults(QVector<Fault> &faults, const QStringList &lines,
                    const QVector<QVector<int>> &tones, const Readings &readings)
{
    QVector<int> rhymingLines;
    QStringList candidates;
    for (int i = 1; i < lines.size(); i += 2) {
        if (!(tones.at(i)[6] & Level))
            continue;
        rhymingLines.append(i);
        const QStringList rhymes = readings[lines.at(i).back()].rhymes;
        for (const QString &rhyme : rhymes) {
            if (!candidates.contains(rhyme))
                candidates.append(rhyme);
        }
    }
    if (candidates.isEmpty())
        return;
    const Character first = readings[lines.first().back()];
    const int firstEnd = tones.first()[6]; // read by its sense, if the table has it
    const bool firstMayRhyme = (firstEnd & Level) != 0;
    QString rhyme;
    int best = -1;
    for (const QString &candidate : std::as_const(candidates)) {
        int score = firstMayRhyme && first.rhymes.contains(candidate) ? 1 : 0;
        for (int i : std::as_const(rhymingLines))
            score += readings[lines.at(i).back()].rhymes.contains(candidate) ? 2 : 0;
        if (score > best) {
            best = score;
            rhyme = candidate;
        }
    }
    for (int i : std::as_const(rhymingLines)) {
        const QChar end = lines.at(i).back();
        const QStringList rhymes = readings[end].rhymes;
        if (!rhymes.isEmpty() && !rhymes.contains(rhyme))
            faults.append({i + 1, 7, QStringLiteral("出韵"),
                           QStringLiteral("%1 in %2, the rhyme is %3")
                                   .arg(end)
                                   .arg(rhymes.join(QLatin1Char('/')), rhyme)});
    }
    if (firstEnd == Level && !first.rhymes.isEmpty()
        && std::none_of(first.rhymes.cbegin(), first.rhymes.cend(),
                        [&](const QString &group) { return areNeighbours(group, rhyme); }))
        faults.append({1, 7, QStringLiteral("首句出韵"),
                       QStringLiteral("%1 in %2, neither %3 nor a neighbour")
                               .arg(lines.first().back())
                               .arg(first.rhymes.join(QLatin1Char('/')), rhyme)});
}

// The faults of one verse: its seven-character lines, in order. A character
// of both classes is read by its sense where the table of senses has its word;
// elsewhere it passes either place: at place 2, 4, 6 or 7 it is read the way
// that leaves its line the fewest faults, and it never breaks 粘 or 对. One
// without a reading is reported, then taken as one of both classes.
QVector<Fault> faultsOf(const QStringList &lines, const Readings &readings)
{
    QVector<Fault> faults;
    QVector<QVector<int>> tones;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QVector<int> t;
        QString pattern;
        for (int p = 0; p < 7; ++p) {
            const int sensed = toneBySense(line, p);
            const int found = sensed ? sensed : readings[line.at(p)].tones;
            t.append(found ? found : EitherTone);
            pattern += toneName(found);
        }
        tones.append(t);
        const auto fault = [&](int position, const QString &kind) {
            faults.append({i + 1, position, kind, pattern});
        };
        for (int p = 0; p < 7; ++p) {
            if (readings[line.at(p)].tones == 0)
                fault(p + 1, QStringLiteral("无读音"));
        }

        QVector<int> open;
        for (int p : {1, 3, 5, 6}) {
            if (t[p] == EitherTone)
                open.append(p);
        }
        QVector<LineFault> fewest;
        for (int choice = 0; choice < 1 << open.size(); ++choice) {
            QVector<int> read = t;
            for (int k = 0; k < open.size(); ++k)
                read[open[k]] = (choice >> k & 1) ? Oblique : Level;
            const QVector<LineFault> found = faultsOfLine(read, i);
            if (choice == 0 || found.size() < fewest.size())
                fewest = found;
        }
        for (const LineFault &lineFault : std::as_const(fewest))
            fault(lineFault.position, QString::fromUtf8(lineFault.kind));

        // 对 and 粘: place 2 of an even line opposes the line before, that of
        // an odd line after the first matches it.
        if (i > 0) {
            const int before = tones.at(i - 1)[1];
            if (isOneTone(before) && isOneTone(t[1])) {
                if (i % 2 == 1 && before == t[1])
                    fault(2, QStringLiteral("失对"));
                if (i % 2 == 0 && before != t[1])
                    fault(2, QStringLiteral("失粘"));
            }
        }
    }

    addRhymeFaults(faults, lines, tones, readings);
    std::stable_sort(faults.begin(), faults.end(), [](const Fault &a, const Fault &b) {
        return std::make_pair(a.line, a.position) < std::make_pair(b.line, b.position);
    });
    return faults;
}

// A list written as one string, its items parted by "|".
QStringList listOf(const char *items)
{
    return QString::fromUtf8(items).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// The seven-character lines of a verse or judgement, its marker left out.
QStringList sevensOf(const QString &field)
{
    QStringList lines;
    const QStringList pieces = field.mid(2).split(QRegularExpression(QStringLiteral("[，。]")));
    for (const QString &piece : pieces) {
        if (piece.size() == 7)
            lines.append(piece);
    }
    return lines;
}

struct RowFault
{
    QString kind;
    QString text;
};

// The faults of a row of the file, each as one line of text.
QVector<RowFault> faultsOfRow(int row, const HexagramFile::Entry &entry, const Readings &readings)
{
    static const QRegularExpression shortName(QStringLiteral("^【([^】]+)】"));
    const QStringList fields = entry.value.split(QLatin1Char('|'));
    const QString name = shortName.match(fields.value(1)).captured(1);
    const std::pair<const char *, QString> verses[]
            = {{"image verse", fields.value(2)}, {"judgement", fields.value(3)}};
    QVector<RowFault> result;
    for (const auto &[field, text] : verses) {
        const QStringList lines = sevensOf(text);
        const QVector<Fault> faults = faultsOf(lines, readings);
        for (const Fault &fault : faults)
            result.append({fault.kind,
                           QStringLiteral("row %1 %2 %3 line %4 pos %5 %6: %7 (%8)")
                                   .arg(row)
                                   .arg(name, QString::fromLatin1(field))
                                   .arg(fault.line)
                                   .arg(fault.position)
                                   .arg(fault.kind, lines.at(fault.line - 1), fault.detail)});
    }
    return result;
}

} // namespace

class tst_Verses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readingsOfKnownCharacters_data();
    void readingsOfKnownCharacters();
    void readingsBySense_data();
    void readingsBySense();
    void rulesOnSampleVerses_data();
    void rulesOnSampleVerses();
    void row_data();
    void row();
    void cleanupTestCase();

private:
    Readings readings;
    QVector<HexagramFile::Entry> entries;
    bool loaded = false;
};

void tst_Verses::initTestCase()
{
    const QString error = readings.load(QStringLiteral(QINGLUO_ZYENPHENG_DICTIONARY),
                                        QStringLiteral(QINGLUO_TRADITIONAL_FORMS));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    entries = HexagramFile::entries();
    QCOMPARE(entries.size(), 64);
    loaded = true;
}

// Characters whose class and rhyme are beyond doubt: they hold the reading of
// the spelling, the rare readings left out, the forms and the table of
// rhymes (one character of each group) against the data.
void tst_Verses::readingsOfKnownCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("tones");
    QTest::addColumn<QString>("rhymes");
    // 入 in each of its endings, 上 and both 去 spellings.
    for (const char *oblique : {"节", "足", "一", "合", "得", "十", "白", "国", "马", "地", "大"})
        QTest::newRow(oblique) << QString::fromUtf8(oblique) << QStringLiteral("仄") << QString();
    // Characters of two classes; 间 through 閒, 忘 at 3 %.
    for (const char *either :
         {"看", "听", "思", "过", "教", "为", "重", "长", "行", "骑", "间", "忘"})
        QTest::newRow(either) << QString::fromUtf8(either) << QStringLiteral("中") << QString();
    // 不 and 光 left with their common reading.
    QTest::newRow("不") << QStringLiteral("不") << QStringLiteral("仄") << QString();
    QTest::newRow("光") << QStringLiteral("光") << QStringLiteral("平") << QStringLiteral("阳");
    const char *const rhymes[][2]
            = {{"东", "东"}, {"钟", "冬"}, {"窗", "江"},   {"知", "支"}, {"归", "微"}, {"书", "鱼"},
               {"夫", "虞"}, {"西", "齐"}, {"街", "佳"},   {"来", "灰"}, {"春", "真"}, {"云", "文"},
               {"门", "元"}, {"寒", "寒"}, {"山", "删"},   {"天", "先"}, {"朝", "萧"}, {"交", "肴"},
               {"高", "豪"}, {"多", "歌"}, {"家", "麻"},   {"阳", "阳"}, {"城", "庚"}, {"青", "青"},
               {"登", "蒸"}, {"秋", "尤"}, {"心", "侵"},   {"南", "覃"}, {"甜", "盐"}, {"凡", "咸"},
               {"名", "庚"}, {"然", "先"}, {"茄", "歌/麻"}};
    for (const auto &[character, rhyme] : rhymes)
        QTest::addRow("%s in %s", character, rhyme)
                << QString::fromUtf8(character) << QStringLiteral("平") << QString::fromUtf8(rhyme);
}

void tst_Verses::readingsOfKnownCharacters()
{
    QFETCH(QString, character);
    QFETCH(QString, tones);
    QFETCH(QString, rhymes);
    const Character found = readings[character.at(0)];
    QCOMPARE(toneName(found.tones), tones);
    if (!rhymes.isEmpty())
        QCOMPARE(found.rhymes.join(QLatin1Char('/')), rhymes);
}

// Each reading of the table of senses is one the dictionary gives the
// character, of a character that has readings in both classes (else the data
// decides alone), and each of its words holds the character.
void tst_Verses::readingsBySense_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QStringList>("words");
    for (const SenseReading &sense : ReadBySense)
        QTest::addRow("%s %s", sense.character, sense.reading)
                << QString::fromUtf8(sense.character) << QString::fromLatin1(sense.reading)
                << listOf(sense.words);
}

void tst_Verses::readingsBySense()
{
    QFETCH(QString, character);
    QFETCH(QString, reading);
    QFETCH(QStringList, words);
    const QStringList spellings = readings.spellings(character.at(0));
    QVERIFY2(spellings.contains(reading), qPrintable(spellings.join(QLatin1Char(' '))));
    QCOMPARE(toneName(readings[character.at(0)].tones), QStringLiteral("中"));
    QVERIFY(!words.isEmpty());
    for (const QString &word : std::as_const(words))
        QVERIFY2(word.contains(character), qPrintable(word));
}

// The rules on a verse made for them (平起, first line rhyming, in 东) and
// on changes of it, each breaking one rule or keeping within an allowance.
void tst_Verses::rulesOnSampleVerses_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("faults");
    const QStringList verse = listOf("江村雨后草初红|岸柳垂丝绿满空|老叟持竿临水坐|孤舟一叶逐飞蓬");
    const auto with = [&verse](int line, const char *text) {
        QStringList changed = verse;
        changed[line - 1] = QString::fromUtf8(text);
        return changed;
    };
    QTest::newRow("regulated") << verse << QStringList();
    QTest::newRow("place 6 as place 4") << with(3, "老叟持竿临溪坐") << listOf("3 6 失律");
    QTest::newRow("line 2 as line 1") << with(2, "新芽初发映晴空") << listOf("2 2 失对|3 2 失粘");
    QTest::newRow("孤平") << with(2, "岸柳细丝绿满空") << listOf("2 3 孤平");
    QTest::newRow("孤平 rescued by place 5") << with(2, "岸柳细丝摇曳空") << QStringList();
    QTest::newRow("三平尾") << with(4, "孤舟一叶随飞蓬") << listOf("4 5 三平尾");
    QTest::newRow("rhyme out of group") << with(4, "孤舟一叶逐飞花") << listOf("4 7 出韵");
    QTest::newRow("first line in a neighbour") << with(1, "江村雨后草初浓") << QStringList();
    QTest::newRow("first line out of group") << with(1, "江村雨后草初花") << listOf("1 7 首句出韵");
    QTest::newRow("rhyming line ends oblique")
            << with(2, "岸柳垂丝绿满地") << listOf("2 7 韵脚不平");
    QTest::newRow("line 3 ends level") << with(3, "老叟持竿临水边") << listOf("3 7 出句平收");
    QTest::newRow("看 either way at place 2") << with(3, "静看持竿临水坐") << QStringList();
    QTest::newRow("望 at place 4, at fault either way")
            << with(4, "孤舟独望雨后蓬") << listOf("4 4 失律");
    QTest::newRow("six lines") << verse + listOf("晴岚欲散山前路|野寺钟声隔水通") << QStringList();
    QTest::newRow("six lines, line 5 unjoined")
            << verse + listOf("远岫云开山外路|野寺钟声隔水通") << listOf("5 2 失粘|6 2 失对");
    // In 麻: 茄 reads in 歌 or 麻; where lines 2 (蓑, in 歌 or 灰) and 4 differ,
    // the first line's 花 decides.
    QTest::newRow("rhyme of two readings")
            << listOf("江村雨后草初花|岸柳垂丝绕酒家|老叟持竿临水坐|孤舟一叶载新茄")
            << QStringList();
    // 桡 by its sense: 平 as an oar, 仄 where the ridgepole bends, as in 大过's
    // judgement as it stood, whose line 2 reads 仄 in places 2 and 4 (重,
    // "heavy", is 仄 too) and so breaks the 对 with line 1 and the 粘 with
    // line 3.
    QTest::newRow("兰桡, an oar, at a level place") << with(2, "岸柳兰桡系晚风") << QStringList();
    QTest::newRow("栋桡, bent, at a level place")
            << listOf("独立无惊对急流|栋桡屋重众人忧|非常时节凭刚断|奋袂撑持免覆舟")
            << listOf("2 2 失对|2 4 失律|3 2 失粘");
    QTest::newRow("tie broken by the first line")
            << listOf("江村雨后草初花|岸柳垂丝挂钓蓑|老叟持竿临水坐|孤舟一叶返渔家")
            << listOf("2 7 出韵");
}

void tst_Verses::rulesOnSampleVerses()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, faults);
    QStringList found;
    const QVector<Fault> result = faultsOf(lines, readings);
    for (const Fault &fault : result)
        found.append(
                QStringLiteral("%1 %2 %3").arg(fault.line).arg(fault.position).arg(fault.kind));
    QCOMPARE(found, faults);
}

void tst_Verses::row_data()
{
    QTest::addColumn<int>("row");
    for (int row = 1; row <= 64; ++row) {
        if (!isGivenRow(row))
            QTest::addRow("row %d", row) << row;
    }
}

// Every fault of a row's verse and judgement, all in one failure.
void tst_Verses::row()
{
    QFETCH(int, row);
    const HexagramFile::Entry &entry = entries.at(row - 1);
    const QVector<RowFault> faults = faultsOfRow(row, entry, readings);
    QStringList texts;
    for (const RowFault &fault : faults)
        texts.append(fault.text);
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("row %1 %2: %3 faults\n%4")
                                .arg(row)
                                .arg(entry.key)
                                .arg(faults.size())
                                .arg(texts.join(QLatin1Char('\n')))));
}

// The count of faults by kind over the whole file, whichever rows ran.
void tst_Verses::cleanupTestCase()
{
    if (!loaded)
        return;
    QMap<QString, int> counts;
    int total = 0, rows = 0;
    for (int row = 1; row <= 64; ++row) {
        if (isGivenRow(row))
            continue;
        const QVector<RowFault> faults = faultsOfRow(row, entries.at(row - 1), readings);
        for (const RowFault &fault : faults)
            ++counts[fault.kind];
        total += int(faults.size());
        rows += faults.isEmpty() ? 0 : 1;
    }
    QVector<std::pair<QString, int>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({it.key(), it.value()});
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList kinds;
    for (const auto &[kind, count] : std::as_const(byCount))
        kinds.append(QStringLiteral("%1 %2").arg(kind).arg(count));
    qInfo().noquote() << QStringLiteral("%1 faults in %2 of 62 rows: %3")
                                 .arg(total)
                                 .arg(rows)
                                 .arg(kinds.isEmpty() ? QStringLiteral("none")
                                                      : kinds.join(QStringLiteral(", ")));
}

QTEST_GUILESS_MAIN(tst_Verses)
#include "tst_verses.moc"
