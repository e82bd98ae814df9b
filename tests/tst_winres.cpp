// The Windows executable's resources: the resource script is compiled with
// the MinGW resource compiler and the compiled .res file is read back.

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// These are the ordinals stored in the compiled file, so the numbers are fixed. find() compares
// them with Resource::type, and entriesAndLanguage() spells the same numbers as text,
// "14:IDI_ICON1" for example.
enum ResourceType : quint16 { RtIcon = 3, RtGroupIcon = 14, RtVersion = 16, RtManifest = 24 };

struct Resource
{
    QVariant type; // an ordinal (int) or a name (QString)
    QVariant name;
    // The language from the entry's header, separate from the 0x0804 that the version block names
    // in its table key and its translation pair.
    quint16 language;
    QByteArray data;
};

// A cursor over little-endian data. It holds the array by value, and the parsers jump by assigning
// a new Reader at another offset. Offsets count from the start of the array, not from the position
// the Reader was given.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes, int position = 0)
        : bytes(bytes)
        , position(position)
    {
    }

    bool atEnd() const { return position >= bytes.size(); }
    int offset() const { return position; }
    quint16 word() { return take<quint16>(); }
    quint32 dword() { return take<quint32>(); }
    // Rounds up to a multiple of four: 38 becomes 40, and 40 stays. The rounding counts from the
    // start of the array, so nested version blocks are read from the whole resource and not from a
    // slice.
    void align() { position = (position + 3) & ~3; }
    void skip(int count) { position += count; }
    // The result is shorter than count if the bytes run out, but the position still moves by the
    // full count. It can thus lie past the end, which is why atEnd() tests with >=.
    QByteArray raw(int count)
    {
        const QByteArray result = bytes.mid(position, count);
        position += count;
        return result;
    }
    // A null-terminated UTF-16 string.
    QString string()
    {
        QString result;
        for (quint16 c = word(); c != 0 && !atEnd(); c = word())
            result.append(QChar(c));
        return result;
    }
    // A resource type or name: 0xFFFF and an ordinal, or a string.
    QVariant nameOrOrdinal()
    {
        // Only looks ahead, without moving: if this is not the 0xFFFF mark, the two bytes are the
        // first character of the name and string() must still read them.
        if (qFromLittleEndian<quint16>(bytes.constData() + position) == 0xFFFF) {
            skip(2);
            return int(word());
        }
        return string();
    }

private:
    template<typename T>
    T take()
    {
        // A number cut off by the end reads as 0 and moves the position to the end, so that loops
        // waiting for a null or for atEnd() finish.
        if (position + int(sizeof(T)) > bytes.size()) {
            position = bytes.size();
            return 0;
        }
        const T value = qFromLittleEndian<T>(bytes.constData() + position);
        position += sizeof(T);
        return value;
    }

    QByteArray bytes;
    int position;
};

// Walks the entries by the two sizes that open each one. With an ordinal type and an ordinal name
// the fields read here end at byte 24. The data is found through headerSize instead, so header
// fields after the language need no reading.
QVector<Resource> readResFile(const QByteArray &bytes)
{
    QVector<Resource> resources;
    Reader reader(bytes);
    while (!reader.atEnd()) {
        const int start = reader.offset();
        const quint32 dataSize = reader.dword();
        const quint32 headerSize = reader.dword();
        Resource resource;
        resource.type = reader.nameOrOrdinal();
        resource.name = reader.nameOrOrdinal();
        reader.align();
        reader.dword(); // data version
        reader.word();  // memory flags
        resource.language = reader.word();
        // A second Reader fetches the data, counted from the start of the entry and independent of
        // how far the header was read.
        Reader data(bytes, start + int(headerSize));
        resource.data = data.raw(int(dataSize));
        if (dataSize > 0) // the file opens with an empty entry
            resources.append(resource);
        // The next entry starts at a multiple of four: a header of 32 bytes and 5 bytes of data at
        // offset 0 end at 37, so reading goes on at 40.
        reader = Reader(bytes, start + int(headerSize + dataSize));
        reader.align();
    }
    return resources;
}

// One block of a version resource: a key, a value and child blocks.
struct VersionBlock
{
    QString key;
    quint16 type; // 1 for text, 0 for binary
    QByteArray value;
    QVector<VersionBlock> children;

    // Looks only at direct children, with an exact match of the key, and returns the first one or
    // null. The pointer leads into the children vector and holds only while that vector is
    // unchanged.
    const VersionBlock *child(const QString &name) const
    {
        for (const VersionBlock &block : children) {
            if (block.key == name)
                return &block;
        }
        return nullptr;
    }
    QString text() const
    {
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(value.constData()),
                                  value.size() / 2)
                .section(QChar(0), 0, 0);
    }
};

// Reads the block at start and, by recursion, the blocks inside it. The length covers the whole
// block with its children, so it both bounds the loop below and tells the caller where the next
// sibling begins.
VersionBlock readVersionBlock(const QByteArray &bytes, int start)
{
    Reader reader(bytes, start);
    const quint16 length = reader.word();
    const quint16 valueLength = reader.word();
    VersionBlock block;
    block.type = reader.word();
    block.key = reader.string();
    // The value starts at a multiple of four. For "VS_VERSION_INFO" the three words take 6 bytes
    // and the key with its null 32, which makes 38, so the value is at 40.
    reader.align();
    // Text values count their length in UTF-16 units, binary ones in bytes.
    block.value = reader.raw(block.type == 1 ? valueLength * 2 : valueLength);
    reader.align();
    // What remains of the length after the value is children. A leaf such as InternalName,
    // "qingluo", has its value from byte 32 to 48, where the block ends, so the loop does not run.
    while (reader.offset() < start + length) {
        const int childStart = reader.offset();
        const quint16 childLength = Reader(bytes, childStart).word();
        // A length of 0 would leave the position where it is and the loop would never end.
        if (childLength == 0)
            break;
        block.children.append(readVersionBlock(bytes, childStart));
        reader = Reader(bytes, childStart + childLength);
        reader.align();
    }
    return block;
}

// Does no bounds check: the caller must make sure that four bytes are there. fixedVersion() checks
// the size of 52 first, and its largest offset is 40.
quint32 dwordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

// initTestCase() runs first and fills both members; the other tests only read them. If it fails,
// Qt Test does not run the others.
class tst_WinRes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entriesAndLanguage();
    void icon();
    void fixedVersion_data();
    void fixedVersion();
    void versionStrings_data();
    void versionStrings();
    void translation();

private:
    const Resource *find(int type) const;

    QVector<Resource> resources;
    VersionBlock version;
};

void tst_WinRes::initTestCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString res = dir.filePath(QStringLiteral("qingluo.res"));
    QProcess windres;
    // Messages from the resource compiler go straight to the test's own output, where they explain
    // a failed exit code.
    windres.setProcessChannelMode(QProcess::ForwardedChannels);
    // Without the MinGW C compiler, the host's C preprocessor does: the
    // script needs no Windows headers.
    windres.start(QStringLiteral(QINGLUO_WINDRES),
                  {QStringLiteral("--preprocessor=cpp"), QStringLiteral(QINGLUO_RC),
                   QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-o"), res});
    // Also false if the program could not be started, so a missing resource compiler fails here.
    QVERIFY(windres.waitForFinished(60000));
    QCOMPARE(windres.exitCode(), 0);
    QFile file(res);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is taken into memory, because the temporary directory goes away with dir at
    // the end of this function.
    resources = readResFile(file.readAll());
    QVERIFY(find(RtVersion));
    version = readVersionBlock(find(RtVersion)->data, 0);
}

// Returns the first entry of the type, or null. The pointer stays good because resources is not
// changed after initTestCase().
const Resource *tst_WinRes::find(int type) const
{
    for (const Resource &resource : resources) {
        if (resource.type == type)
            return &resource;
    }
    return nullptr;
}

void tst_WinRes::entriesAndLanguage()
{
    QStringList kinds;
    for (const Resource &resource : qAsConst(resources)) {
        kinds.append(
                QStringLiteral("%1:%2").arg(resource.type.toString(), resource.name.toString()));
        QCOMPARE(resource.language, quint16(0x0409));
    }
    // Sorting makes the check independent of the order in the file. The order is that of text, so
    // "16:1" comes before "3:1".
    kinds.sort();
    // One icon image, its group "IDI_ICON1", one version block; no manifest.
    QCOMPARE(kinds, (QStringList{"14:IDI_ICON1", "16:1", "3:1"}));
    QVERIFY(!find(RtManifest));
}

void tst_WinRes::icon()
{
    const QByteArray group = find(RtGroupIcon)->data;
    // A header of 6 bytes and one entry of 14; a second image would make it 34.
    QCOMPARE(group.size(), 6 + 14);
    Reader directory(group);
    QCOMPARE(directory.word(), quint16(0)); // reserved
    QCOMPARE(directory.word(), quint16(1)); // icons, not cursors
    QCOMPARE(directory.word(), quint16(1)); // one image
    const QByteArray entry = directory.raw(4);
    // The cast matters where char is signed: 128 would otherwise read as -128.
    QCOMPARE(quint8(entry.at(0)), quint8(128)); // width
    QCOMPARE(quint8(entry.at(1)), quint8(128)); // height
    QCOMPARE(directory.word(), quint16(1));     // planes
    QCOMPARE(directory.word(), quint16(32));    // bits per pixel
    QCOMPARE(directory.dword(), quint32(67624));
    const quint16 id = directory.word();

    const Resource *image = find(RtIcon);
    // The group's entry points to its image by number, and that number is the name of the icon
    // resource.
    QCOMPARE(image->name.toInt(), int(id));
    QCOMPARE(image->data.size(), 67624);
    Reader header(image->data);
    QCOMPARE(header.dword(), quint32(40)); // BITMAPINFOHEADER: a DIB, not a PNG
    QCOMPARE(header.dword(), quint32(128));
    QCOMPARE(header.dword(), quint32(256)); // colour rows and AND mask rows
    QCOMPARE(header.word(), quint16(1));
    QCOMPARE(header.word(), quint16(32));
    QCOMPARE(header.dword(), quint32(0)); // uncompressed
    // The sum behind the size: 40 bytes of header, 65536 of colour at four bytes a pixel, and 2048
    // of mask, where a row of 128 bits takes 16 bytes.
    QCOMPARE(40 + 128 * 128 * 4 + 128 * 16, 67624);
}

void tst_WinRes::fixedVersion_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("value");
    QTest::newRow("signature") << 0 << quint32(0xFEEF04BD);
    // A version fills two dwords, each holding two 16-bit parts with the first in the upper half:
    // 3.0 is 3 * 65536 + 0, or 0x00030000.
    QTest::newRow("file version 3.0") << 8 << quint32(0x00030000);
    QTest::newRow("file version .0.0") << 12 << quint32(0);
    QTest::newRow("product version 3.0") << 16 << quint32(0x00030000);
    QTest::newRow("product version .0.0") << 20 << quint32(0);
    QTest::newRow("flags mask") << 24 << quint32(0x3F);
    QTest::newRow("flags") << 28 << quint32(0);
    QTest::newRow("target system: 32-bit Windows") << 32 << quint32(4);
    QTest::newRow("file type: application") << 36 << quint32(1);
    QTest::newRow("subtype") << 40 << quint32(0);
}

void tst_WinRes::fixedVersion()
{
    QFETCH(int, offset);
    QFETCH(quint32, value);
    QCOMPARE(version.key, QStringLiteral("VS_VERSION_INFO"));
    QCOMPARE(version.value.size(), 52);
    QCOMPARE(dwordAt(version.value, offset), value);
}

void tst_WinRes::versionStrings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // empty: any non-empty text
    QTest::newRow("CompanyName") << "CompanyName"
                                 << "";
    QTest::newRow("FileDescription") << "FileDescription"
                                     << "";
    QTest::newRow("FileVersion") << "FileVersion"
                                 << "3.0.0.0";
    QTest::newRow("InternalName") << "InternalName"
                                  << "qingluo";
    QTest::newRow("LegalCopyright") << "LegalCopyright"
                                    << "";
    QTest::newRow("OriginalFilename") << "OriginalFilename"
                                      << "qingluo.exe";
    QTest::newRow("ProductName") << "ProductName"
                                 << "青萝卦师";
    QTest::newRow("ProductVersion") << "ProductVersion"
                                    << "3.0.0.0";
}

void tst_WinRes::versionStrings()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    const VersionBlock *strings = version.child(QStringLiteral("StringFileInfo"));
    QVERIFY(strings);
    QCOMPARE(strings->children.size(), 1);
    const VersionBlock &table = strings->children.first();
    // The key is the pair that translation() checks, 0x0804 and 0x04B0, written as eight
    // hexadecimal digits. The two have to change together.
    QCOMPARE(table.key, QStringLiteral("080404b0"));
    // As many as there are rows in versionStrings_data(): a string added to the resource script
    // needs a new row there and a new count here.
    QCOMPARE(table.children.size(), 8);
    const VersionBlock *entry = table.child(name);
    QVERIFY(entry);
    QCOMPARE(entry->type, quint16(1));
    if (value.isEmpty())
        QVERIFY(!entry->text().isEmpty());
    else
        QCOMPARE(entry->text(), value);
}

void tst_WinRes::translation()
{
    const VersionBlock *variables = version.child(QStringLiteral("VarFileInfo"));
    QVERIFY(variables);
    const VersionBlock *translation = variables->child(QStringLiteral("Translation"));
    QVERIFY(translation);
    QCOMPARE(translation->value.size(), 4); // exactly one pair
    QCOMPARE(qFromLittleEndian<quint16>(translation->value.constData()), quint16(0x0804));
    QCOMPARE(qFromLittleEndian<quint16>(translation->value.constData() + 2), quint16(0x04B0));
}

// No application object is made. initTestCase() needs no event loop, since it blocks in
// waitForFinished().
QTEST_APPLESS_MAIN(tst_WinRes)
#include "tst_winres.moc"
