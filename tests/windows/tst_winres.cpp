// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows executable's resources. Built for Linux, the test compiles the
// resource script with the MinGW resource compiler and reads the .res file
// back; built for Windows, it reads the executable itself: its headers, the
// DLLs it imports and the resources linked into it. The version it expects
// is the project's (QINGLUO_VERSION and its parts).

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <utility>

namespace {

// The version as the fixed part of a version resource holds it: major and
// minor in the high and low word of one dword, patch and tweak in the next.
constexpr quint32 versionMs = (quint32(QINGLUO_VERSION_MAJOR) << 16) | QINGLUO_VERSION_MINOR;
constexpr quint32 versionLs = (quint32(QINGLUO_VERSION_PATCH) << 16) | QINGLUO_VERSION_TWEAK;

enum ResourceType : quint16 { RtIcon = 3, RtGroupIcon = 14, RtVersion = 16, RtManifest = 24 };

struct Resource
{
    QVariant type; // an ordinal (int) or a name (QString)
    QVariant name;
    quint16 language;
    QByteArray data;
};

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
    void align() { position = (position + 3) & ~3; }
    void skip(int count) { position += count; }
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

#ifndef QINGLUO_EXE
// The entries of a compiled .res file.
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
        Reader data(bytes, start + int(headerSize));
        resource.data = data.raw(int(dataSize));
        if (dataSize > 0) // the file opens with an empty entry
            resources.append(resource);
        reader = Reader(bytes, start + int(headerSize + dataSize));
        reader.align();
    }
    return resources;
}
#endif

// One block of a version resource: a key, a value and child blocks.
struct VersionBlock
{
    QString key;
    quint16 type; // 1 for text, 0 for binary
    QByteArray value;
    QVector<VersionBlock> children;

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

VersionBlock readVersionBlock(const QByteArray &bytes, int start)
{
    Reader reader(bytes, start);
    const quint16 length = reader.word();
    const quint16 valueLength = reader.word();
    VersionBlock block;
    block.type = reader.word();
    block.key = reader.string();
    reader.align();
    // Text values count their length in UTF-16 units, binary ones in bytes.
    block.value = reader.raw(block.type == 1 ? valueLength * 2 : valueLength);
    reader.align();
    while (reader.offset() < start + length) {
        const int childStart = reader.offset();
        const quint16 childLength = Reader(bytes, childStart).word();
        if (childLength == 0)
            break;
        block.children.append(readVersionBlock(bytes, childStart));
        reader = Reader(bytes, childStart + childLength);
        reader.align();
    }
    return block;
}

quint32 dwordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

#ifdef QINGLUO_EXE
// A PE image, read from the file: headers, sections, imports and resources.
class PeImage
{
public:
    explicit PeImage(const QByteArray &bytes)
        : bytes(bytes)
    {
        if (bytes.size() < 0x40 || !bytes.startsWith("MZ"))
            return;
        pe = int(dwordAt(bytes, 0x3C));
        if (bytes.mid(pe, 4) != QByteArray("PE\0\0", 4))
            return;
        Reader header(bytes, pe + 4);
        machine = header.word();
        const quint16 sectionCount = header.word();
        header.skip(12);
        const quint16 optionalSize = header.word();
        characteristics = header.word();
        const int optional = pe + 24;
        magic = qFromLittleEndian<quint16>(bytes.constData() + optional);
        subsystem = qFromLittleEndian<quint16>(bytes.constData() + optional + 68);
        dllCharacteristics = qFromLittleEndian<quint16>(bytes.constData() + optional + 70);
        importRva = dwordAt(bytes, optional + 96 + 8);
        resourceRva = dwordAt(bytes, optional + 96 + 16);
        relocationSize = dwordAt(bytes, optional + 96 + 5 * 8 + 4);
        Reader sections(bytes, optional + optionalSize);
        for (int i = 0; i < sectionCount; ++i) {
            const QByteArray name = sections.raw(8);
            const quint32 virtualSize = sections.dword();
            const quint32 address = sections.dword();
            const quint32 rawSize = sections.dword();
            const quint32 rawOffset = sections.dword();
            sections.skip(12);
            const quint32 flags = sections.dword();
            this->sections.append(
                    {QString::fromLatin1(name.constData(), int(qstrnlen(name.constData(), 8))),
                     address, qMax(virtualSize, rawSize), rawOffset, flags});
        }
    }

    bool isValid() const { return pe > 0 && !sections.isEmpty(); }

    // The file offset of a relative virtual address, or -1.
    int offsetOf(quint32 rva) const
    {
        for (const Section &section : sections) {
            if (rva >= section.address && rva < section.address + section.size)
                return int(rva - section.address + section.rawOffset);
        }
        return -1;
    }

    QStringList importedDlls() const
    {
        QStringList dlls;
        for (int entry = offsetOf(importRva); entry >= 0; entry += 20) {
            const quint32 name = dwordAt(bytes, entry + 12);
            if (name == 0)
                break;
            dlls.append(QString::fromLatin1(bytes.constData() + offsetOf(name)));
        }
        return dlls;
    }

    // The resource tree flattened to entries: type, name, language.
    QVector<Resource> resources() const
    {
        QVector<Resource> result;
        const int root = offsetOf(resourceRva);
        if (root < 0)
            return result;
        for (const auto &type : directory(root, root)) {
            for (const auto &name : directory(root, type.second)) {
                for (const auto &language : directory(root, name.second)) {
                    const quint32 rva = dwordAt(bytes, language.second);
                    const quint32 size = dwordAt(bytes, language.second + 4);
                    result.append({type.first, name.first, quint16(language.first.toInt()),
                                   bytes.mid(offsetOf(rva), int(size))});
                }
            }
        }
        return result;
    }

    struct Section
    {
        QString name;
        quint32 address;
        quint32 size;
        quint32 rawOffset;
        quint32 flags;
    };

    quint16 machine = 0;
    quint16 characteristics = 0;
    quint16 magic = 0;
    quint16 subsystem = 0;
    quint16 dllCharacteristics = 0;
    quint32 relocationSize = 0; // of the base relocation table
    QVector<Section> sections;

private:
    // The entries of a resource directory: their ids or names, and the file
    // offsets of their subdirectories or data entries.
    QVector<QPair<QVariant, int>> directory(int root, int offset) const
    {
        QVector<QPair<QVariant, int>> entries;
        Reader reader(bytes, offset + 12);
        const int count = reader.word() + reader.word();
        for (int i = 0; i < count; ++i) {
            const quint32 name = reader.dword();
            const quint32 target = reader.dword();
            QVariant key = int(name);
            if (name & 0x80000000) {
                Reader text(bytes, root + int(name & 0x7FFFFFFF));
                const int length = text.word();
                QString string;
                for (int c = 0; c < length; ++c)
                    string.append(QChar(text.word()));
                key = string;
            }
            entries.append({key, root + int(target & 0x7FFFFFFF)});
        }
        return entries;
    }

    QByteArray bytes;
    int pe = 0;
    quint32 importRva = 0;
    quint32 resourceRva = 0;
};
#endif

} // namespace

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
#ifdef QINGLUO_EXE
    void executable();
    void importsOnlyWindows();
    void hardening();
#endif

private:
    const Resource *find(int type) const;

    QVector<Resource> resources;
    VersionBlock version;
};

#ifdef QINGLUO_EXE
void tst_WinRes::initTestCase()
{
    QFile file(QStringLiteral(QINGLUO_EXE));
    QVERIFY2(file.open(QIODevice::ReadOnly), QINGLUO_EXE);
    const PeImage image(file.readAll());
    QVERIFY(image.isValid());
    resources = image.resources();
    QVERIFY(find(RtVersion));
    version = readVersionBlock(find(RtVersion)->data, 0);
}

void tst_WinRes::executable()
{
    QFile file(QStringLiteral(QINGLUO_EXE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PeImage image(file.readAll());
    QCOMPARE(image.machine, quint16(0x014C)); // i386
    QCOMPARE(image.magic, quint16(0x010B));   // PE32, not PE32+
    QCOMPARE(image.subsystem, quint16(2));    // the Windows GUI, no console
}

void tst_WinRes::importsOnlyWindows()
{
    // One self-contained file: no Qt and no MinGW runtime DLLs beside it.
    const QStringList windowsDlls{"advapi32.dll", "comdlg32.dll", "dwmapi.dll",   "gdi32.dll",
                                  "imm32.dll",    "kernel32.dll", "msvcrt.dll",   "mpr.dll",
                                  "netapi32.dll", "ole32.dll",    "oleaut32.dll", "shell32.dll",
                                  "shlwapi.dll",  "user32.dll",   "userenv.dll",  "uxtheme.dll",
                                  "version.dll",  "winmm.dll",    "ws2_32.dll",   "wtsapi32.dll"};
    QFile file(QStringLiteral(QINGLUO_EXE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList dlls = PeImage(file.readAll()).importedDlls();
    qInfo("imports: %s", qPrintable(dlls.join(QLatin1Char(' '))));
    QVERIFY(dlls.contains(QStringLiteral("KERNEL32.dll"), Qt::CaseInsensitive));
    for (const QString &dll : dlls)
        QVERIFY2(windowsDlls.contains(dll.toLower()), qPrintable(dll));
}

void tst_WinRes::hardening()
{
    QFile file(QStringLiteral(QINGLUO_EXE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const PeImage image(bytes);
    qInfo("characteristics 0x%04x, DLL characteristics 0x%04x, base relocations %u bytes",
          image.characteristics, image.dllCharacteristics, image.relocationSize);

    // ASLR: Windows may load the image at any base, for which it needs the
    // relocation table that static MinGW links have been known to drop.
    QVERIFY(image.dllCharacteristics & 0x0040); // IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE
    QVERIFY(!(image.characteristics & 0x0001)); // IMAGE_FILE_RELOCS_STRIPPED
    QVERIFY(image.relocationSize > 0);
    // DEP, and no section that is both written and executed.
    QVERIFY(image.dllCharacteristics & 0x0100); // IMAGE_DLLCHARACTERISTICS_NX_COMPAT
    constexpr quint32 Execute = 0x20000000;     // IMAGE_SCN_MEM_EXECUTE
    constexpr quint32 Write = 0x80000000;       // IMAGE_SCN_MEM_WRITE
    for (const PeImage::Section &section : image.sections) {
        qInfo("section %-8s flags 0x%08x", qPrintable(section.name), section.flags);
        QVERIFY2((section.flags & (Execute | Write)) != (Execute | Write),
                 qPrintable(section.name));
    }
    // The stack protector: its check, from MinGW's libssp, is linked in only
    // where the code calls it.
    QVERIFY(bytes.contains("stack smashing detected"));
}
#else
void tst_WinRes::initTestCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString res = dir.filePath(QStringLiteral("qingluo.res"));
    QProcess windres;
    windres.setProcessChannelMode(QProcess::ForwardedChannels);
    // Without the MinGW C compiler, the host's C preprocessor does: the
    // script needs no Windows headers.
    windres.start(QStringLiteral(QINGLUO_WINDRES),
                  {QStringLiteral("--preprocessor=cpp"), QStringLiteral(QINGLUO_RC),
                   QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-o"), res});
    QVERIFY(windres.waitForFinished(60000));
    QCOMPARE(windres.exitCode(), 0);
    QFile file(res);
    QVERIFY(file.open(QIODevice::ReadOnly));
    resources = readResFile(file.readAll());
    QVERIFY(find(RtVersion));
    version = readVersionBlock(find(RtVersion)->data, 0);
}
#endif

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
    for (const Resource &resource : std::as_const(resources)) {
        kinds.append(
                QStringLiteral("%1:%2").arg(resource.type.toString(), resource.name.toString()));
        QCOMPARE(resource.language, quint16(0x0409));
    }
    kinds.sort();
    // One icon image, its group "IDI_ICON1", one version block; no manifest.
    QCOMPARE(kinds, (QStringList{"14:IDI_ICON1", "16:1", "3:1"}));
    QVERIFY(!find(RtManifest));
}

void tst_WinRes::icon()
{
    const QByteArray group = find(RtGroupIcon)->data;
    QCOMPARE(group.size(), 6 + 14);
    Reader directory(group);
    QCOMPARE(directory.word(), quint16(0)); // reserved
    QCOMPARE(directory.word(), quint16(1)); // icons, not cursors
    QCOMPARE(directory.word(), quint16(1)); // one image
    const QByteArray entry = directory.raw(4);
    QCOMPARE(quint8(entry.at(0)), quint8(128)); // width
    QCOMPARE(quint8(entry.at(1)), quint8(128)); // height
    QCOMPARE(directory.word(), quint16(1));     // planes
    QCOMPARE(directory.word(), quint16(32));    // bits per pixel
    QCOMPARE(directory.dword(), quint32(67624));
    const quint16 id = directory.word();

    const Resource *image = find(RtIcon);
    QCOMPARE(image->name.toInt(), int(id));
    QCOMPARE(image->data.size(), 67624);
    Reader header(image->data);
    QCOMPARE(header.dword(), quint32(40)); // BITMAPINFOHEADER: a DIB, not a PNG
    QCOMPARE(header.dword(), quint32(128));
    QCOMPARE(header.dword(), quint32(256)); // colour rows and AND mask rows
    QCOMPARE(header.word(), quint16(1));
    QCOMPARE(header.word(), quint16(32));
    QCOMPARE(header.dword(), quint32(0)); // uncompressed
    QCOMPARE(40 + 128 * 128 * 4 + 128 * 16, 67624);
}

void tst_WinRes::fixedVersion_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("value");
    QTest::newRow("signature") << 0 << quint32(0xFEEF04BD);
    QTest::newRow("file version, major and minor") << 8 << versionMs;
    QTest::newRow("file version, patch and tweak") << 12 << versionLs;
    QTest::newRow("product version, major and minor") << 16 << versionMs;
    QTest::newRow("product version, patch and tweak") << 20 << versionLs;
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
    QTest::newRow("FileVersion") << "FileVersion" << QINGLUO_VERSION;
    QTest::newRow("InternalName") << "InternalName"
                                  << "qingluo";
    QTest::newRow("LegalCopyright") << "LegalCopyright"
                                    << "";
    QTest::newRow("OriginalFilename") << "OriginalFilename"
                                      << "qingluo.exe";
    QTest::newRow("ProductName") << "ProductName"
                                 << "青萝卦师";
    QTest::newRow("ProductVersion") << "ProductVersion" << QINGLUO_VERSION;
}

void tst_WinRes::versionStrings()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    const VersionBlock *strings = version.child(QStringLiteral("StringFileInfo"));
    QVERIFY(strings);
    QCOMPARE(strings->children.size(), 1);
    const VersionBlock &table = strings->children.first();
    QCOMPARE(table.key, QStringLiteral("080404b0"));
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

QTEST_APPLESS_MAIN(tst_WinRes)
#include "tst_winres.moc"
