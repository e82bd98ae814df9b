// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The static plug-ins that the Windows executable registers before main, and
// the image formats they bring: each writes and reads back a small picture,
// and turns away damaged files without bringing the process down. The test
// links the same list of plug-ins as the program.

#include <QBuffer>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QPainter>
#include <QPluginLoader>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <utility>

namespace {

using FileMaker = QByteArray (*)(const QImage &image);

// Width and height of the test pictures. The formulas in colourPicture() rely on it: at 16 the
// channels peak at 240, 255 and 220, and a larger side would push some of them out of the range 0
// to 255.
constexpr int side = 16;

// A smooth blend of colours, every pixel different, which lossy coders keep
// close.
QImage colourPicture()
{
    // qRgb() sets full opacity, so the picture comes back equal even from a format that drops the
    // alpha channel.
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(16 * x, 255 - 12 * y, 100 + 4 * (x + y)));
    }
    return image;
}

// A black and white check, for the one-bit formats.
QImage monoPicture()
{
    QImage image(side, side, QImage::Format_Mono);
    // setPixel() below takes an index into this table: 0 is white and 1 is black.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x / 3 + y / 2) % 2);
    }
    return image;
}

// Four colours, for the palette formats.
QImage palettePicture()
{
    QImage image(side, side, QImage::Format_Indexed8);
    // Exactly four colours, with pixel indexes 0 to 3, because gifFile() writes a table of four
    // entries and uses the indexes as its codes.
    image.setColorTable(
            {qRgb(200, 30, 30), qRgb(20, 160, 40), qRgb(30, 40, 220), qRgb(250, 250, 240)});
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x / 4 + y) % 4);
    }
    return image;
}

// Encodes in memory. A failure gives a warning and returns whatever was written so far;
// roundTrip() then rejects an empty result. What the quality means depends on the format.
QByteArray writtenBy(const QByteArray &format, const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qWarning() << "writing" << format << "failed:" << writer.errorString();
    return bytes;
}

// For WebP a quality of 100 selects lossless coding. JPEG stays lossy even then, so its rows call
// writtenBy() with a quality of their own.
QByteArray writtenLossless(const QByteArray &format, const QImage &image)
{
    return writtenBy(format, image, 100);
}

// Qt reads GIF and TGA but does not write them: these files are put together
// here. The GIF holds a four-colour picture whose codes are never
// compressed: a clear code after every second pixel keeps the code table,
// and so the code width of three bits, from growing.
QByteArray gifFile(const QImage &image)
{
    QByteArray bytes("GIF89a");
    // GIF stores its 16-bit numbers with the low byte first.
    auto word = [&bytes](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    };
    word(image.width());
    word(image.height());
    bytes.append(char(0x81)); // a global colour table of four entries
    // The background colour index and the pixel aspect ratio, both unset.
    bytes.append(2, '\0');
    for (int i = 0; i < 4; ++i) {
        const QRgb colour = image.color(i);
        bytes.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    }
    // The comma opens the image block. Its position is 0, 0, its size is that of the whole screen,
    // and the zero flags after it mean no local colour table and no interlacing.
    bytes.append(',');
    word(0);
    word(0);
    word(image.width());
    word(image.height());
    bytes.append('\0');
    bytes.append(char(2)); // the smallest code size: codes 0 to 3 are the colours

    constexpr int clearCode = 4;
    constexpr int endCode = 5;
    QVector<int> codes;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The list runs clear, pixel, pixel, clear, pixel, pixel. Since the clear codes count
            // in size() too, every third place is due for one. The 16 x 16 picture gives 256
            // pixels, 128 clear codes and the end code: 385 codes.
            if (codes.size() % 3 == 0)
                codes.append(clearCode);
            codes.append(image.pixelIndex(x, y));
        }
    }
    codes.append(endCode);
    QByteArray data;
    int bits = 0;
    int count = 0;
    for (int code : std::as_const(codes)) {
        // Codes are packed from the lowest bit up, and at most seven bits wait for the next code.
        // The first three codes, 4, 0 and 0, make nine bits: the byte 0x04 goes out and one bit is
        // left over.
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    }
    // The last bits go out in a byte filled up with zeros: 385 codes are 1155 bits, that is 144
    // full bytes and three bits more.
    if (count > 0)
        data.append(char(bits));
    // The data goes in blocks of at most 255 bytes, each after a byte with its length. The 145
    // bytes of the test picture fit in one.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        bytes.append(char(block.size())).append(block);
    }
    // A block of length 0 ends the picture data, and the semicolon ends the file.
    bytes.append('\0').append(';');
    return bytes;
}

// An uncompressed true-colour TGA 2.0 file of 32 bits a pixel, top row
// first: the header, the pixels and the footer.
QByteArray tgaHeader(int width, int height)
{
    // Fields left at zero mean no identification text, no colour map and an origin of 0, 0, so the
    // pixels follow right after these 18 bytes.
    QByteArray header(18, '\0');
    header[2] = 2;
    qToLittleEndian<quint16>(width, header.data() + 12);
    qToLittleEndian<quint16>(height, header.data() + 14);
    header[16] = 32;
    header[17] = 0x28; // eight bits of alpha, top-left origin
    return header;
}

QByteArray tgaFooter()
{
    // The eight zeros are two offsets, saying that there is no extension area and no developer
    // area. The length of 18 takes in the literal's terminating null, which is part of the
    // signature.
    return QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
}

QByteArray tgaFile(const QImage &image)
{
    QByteArray bytes = tgaHeader(image.width(), image.height());
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // TGA keeps a pixel as blue, green, red, alpha. The rows go from the top down, to
            // match the origin bit in the header.
            const QRgb pixel = argb.pixel(x, y);
            bytes.append(char(qBlue(pixel))).append(char(qGreen(pixel)));
            bytes.append(char(qRed(pixel))).append(char(qAlpha(pixel)));
        }
    }
    return bytes + tgaFooter();
}

// Reads from memory with the format named by the caller. On failure the image is null; *error is
// written in either case, so it must point to a variable.
QImage readFrom(const QByteArray &bytes, const QByteArray &format,
                QImageReader::ImageReaderError *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QImage image = reader.read();
    *error = reader.error();
    return image;
}

// The mean difference of two pictures of the same size, per colour channel.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both pictures must have the same size and at least one pixel; roundTrip() compares the sizes
    // first. Alpha is left out. If red is off by 3 everywhere and the other channels agree, the
    // result is 1.0.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q))
                    + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * first.width() * first.height());
}

QByteArray randomBytes(int count, quint32 seed)
{
    // The same seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(seed);
    QByteArray bytes(count, '\0');
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// For the length field of an ICNS file, which has its high byte first.
QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

// Holds no state: each test gets all it needs from its rows or from Qt's list of static plug-ins.
class tst_ImageFormats : public QObject
{
    Q_OBJECT

private slots:
    void staticPluginsInOrder();
    void imagePlugin_data();
    void imagePlugin();
    void supportedFormat_data();
    void supportedFormat();
    void roundTrip_data();
    void roundTrip();
    void damagedFile_data();
    void damagedFile();
};

void tst_ImageFormats::staticPluginsInOrder()
{
    QStringList classNames;
    const QVector<QStaticPlugin> plugins = QPluginLoader::staticPlugins();
    for (const QStaticPlugin &plugin : plugins)
        classNames.append(plugin.metaData().value(QStringLiteral("className")).toString());
    // The comparison covers the order as well as the names, so a plug-in added to the program's
    // list must be entered here at the same place.
    const QStringList expected = {
            QStringLiteral("QWindowsIntegrationPlugin"),
            QStringLiteral("QGifPlugin"),
            QStringLiteral("QICNSPlugin"),
            QStringLiteral("QICOPlugin"),
            QStringLiteral("QJpegPlugin"),
            QStringLiteral("QTgaPlugin"),
            QStringLiteral("QTiffPlugin"),
            QStringLiteral("QWbmpPlugin"),
            QStringLiteral("QWebpPlugin"),
            QStringLiteral("QWindowsVistaStylePlugin"),
    };
    QCOMPARE(classNames, expected);

    // The same order once they are made.
    QStringList instances;
    const QObjectList objects = QPluginLoader::staticInstances();
    for (const QObject *object : objects)
        instances.append(QString::fromLatin1(object->metaObject()->className()));
    QCOMPARE(instances, expected);
}

void tst_ImageFormats::imagePlugin_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("writes");

    // The class name serves as the row's name and as the value by which imagePlugin() finds the
    // plug-in.
    const auto row = [](const char *className, QStringList keys, bool writes) {
        QTest::newRow(className) << QString::fromLatin1(className) << keys << writes;
    };
    // The keys must stand in the order of the plug-in's metadata, since JSON arrays compare
    // element by element. The flag holds for all keys of a row; it is false for GIF and TGA, which
    // is why this test builds those files by hand.
    row("QGifPlugin", {QStringLiteral("gif")}, false);
    row("QICNSPlugin", {QStringLiteral("icns")}, true);
    row("QICOPlugin", {QStringLiteral("ico"), QStringLiteral("cur")}, true);
    row("QJpegPlugin", {QStringLiteral("jpg"), QStringLiteral("jpeg")}, true);
    row("QTgaPlugin", {QStringLiteral("tga")}, false);
    row("QTiffPlugin", {QStringLiteral("tiff"), QStringLiteral("tif")}, true);
    row("QWbmpPlugin", {QStringLiteral("wbmp")}, true);
    row("QWebpPlugin", {QStringLiteral("webp")}, true);
}

void tst_ImageFormats::imagePlugin()
{
    QFETCH(QString, className);
    QFETCH(QStringList, keys);
    QFETCH(bool, writes);

    const QVector<QStaticPlugin> plugins = QPluginLoader::staticPlugins();
    // The metadata can be searched without creating any plug-in object; only instance() further
    // down does that.
    const auto plugin = std::find_if(plugins.cbegin(), plugins.cend(), [&](const QStaticPlugin &p) {
        return p.metaData().value(QStringLiteral("className")).toString() == className;
    });
    QVERIFY(plugin != plugins.cend());
    const QJsonObject metaData = plugin->metaData();
    QCOMPARE(metaData.value(QStringLiteral("IID")).toString(),
             QStringLiteral(QImageIOHandlerFactoryInterface_iid));
    QCOMPARE(metaData.value(QStringLiteral("MetaData"))
                     .toObject()
                     .value(QStringLiteral("Keys"))
                     .toArray(),
             QJsonArray::fromStringList(keys));

    // The plug-in's shared instance, which Qt keeps: it must not be deleted here.
    auto *imagePlugin = qobject_cast<QImageIOPlugin *>(plugin->instance());
    QVERIFY(imagePlugin);
    for (const QString &key : std::as_const(keys)) {
        // Without a device the plug-in answers for the format name alone, not for the contents of
        // a file.
        const QImageIOPlugin::Capabilities capabilities
                = imagePlugin->capabilities(nullptr, key.toLatin1());
        QVERIFY2(capabilities & QImageIOPlugin::CanRead, qPrintable(key));
        QCOMPARE(bool(capabilities & QImageIOPlugin::CanWrite), writes);
    }
}

void tst_ImageFormats::supportedFormat_data()
{
    QTest::addColumn<QByteArray>("format");
    // The plug-ins' formats, then those built into Qt itself.
    for (const char *format : {"gif", "icns", "ico", "cur", "jpeg", "jpg", "tga", "tif", "tiff",
                               "wbmp", "webp", "bmp", "pbm", "pgm", "png", "ppm", "xbm", "xpm"})
        QTest::newRow(format) << QByteArray(format);
}

void tst_ImageFormats::supportedFormat()
{
    QFETCH(QByteArray, format);
    // Qt puts this list together from its built-in formats and the plug-ins it finds, so a plug-in
    // that is not linked shows up here as a missing format.
    QVERIFY(QImageReader::supportedImageFormats().contains(format));
}

void tst_ImageFormats::roundTrip_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<double>("tolerance"); // mean difference per channel; 0: the same pixels

    // The files are made while the table is being filled. A failed write therefore prints its
    // warning before any row runs and reaches its row as an empty or incomplete file.
    const QImage colour = colourPicture();
    const QImage palette = palettePicture();
    QTest::newRow("gif") << QByteArray("gif") << gifFile(palette) << palette << 0.0;
    QTest::newRow("icns") << QByteArray("icns") << writtenLossless("icns", colour) << colour << 0.0;
    QTest::newRow("ico") << QByteArray("ico") << writtenLossless("ico", colour) << colour << 0.0;
    // JPEG changes the pixels, so only the mean difference is limited: below 8 of 255 steps per
    // channel.
    QTest::newRow("jpeg") << QByteArray("jpeg") << writtenBy("jpeg", colour, 90) << colour << 8.0;
    QTest::newRow("tga") << QByteArray("tga") << tgaFile(colour) << colour << 0.0;
    QTest::newRow("tiff") << QByteArray("tiff") << writtenLossless("tiff", colour) << colour << 0.0;
    QTest::newRow("wbmp") << QByteArray("wbmp") << writtenLossless("wbmp", monoPicture())
                          << monoPicture() << 0.0;
    QTest::newRow("webp lossless")
            << QByteArray("webp") << writtenLossless("webp", colour) << colour << 0.0;
    QTest::newRow("webp lossy") << QByteArray("webp") << writtenBy("webp", colour, 75) << colour
                                << 8.0;
}

void tst_ImageFormats::roundTrip()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, file);
    QFETCH(QImage, picture);
    QFETCH(double, tolerance);

    QVERIFY(!file.isEmpty());
    // Filled in by readFrom() before it is used in the message below.
    QImageReader::ImageReaderError error;
    const QImage read = readFrom(file, format, &error);
    QVERIFY2(!read.isNull(), qPrintable(QStringLiteral("error %1").arg(error)));
    QCOMPARE(read.size(), picture.size());
    // Exactly 0.0 comes from the table, so comparing with == is sound. Both sides are converted
    // first, because a reader may return another pixel format than the one written, and QImage
    // compares colours only after such a difference is removed.
    if (tolerance == 0.0)
        QCOMPARE(read.convertToFormat(QImage::Format_ARGB32),
                 picture.convertToFormat(QImage::Format_ARGB32));
    else
        QVERIFY2(meanDifference(read, picture) < tolerance,
                 qPrintable(QString::number(meanDifference(read, picture))));
}

void tst_ImageFormats::damagedFile_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("file");

    const QImage colour = colourPicture();
    // One block of noise for all the formats; each row adds the bytes by which its format is
    // recognised, so that the damage is met behind the signature.
    const QByteArray noise = randomBytes(200, 20261216);
    // For the TGA this keeps 356 of 1068 bytes: the header and some pixels, but not the footer.
    const auto firstThird = [](const QByteArray &file) { return file.left(file.size() / 3); };
    // The GIF's 20 bytes are 13 of header and 7 of the 12 in its colour table. The cursor is made
    // from an icon file by changing the type in byte 2 from 1 to 2. Literals with zero bytes carry
    // their length, as they would otherwise end at the first zero.
    const struct
    {
        const char *name;
        QByteArray truncated; // a good file cut short
        QByteArray noise;     // noise in the frame of a file of the format
    } formats[] = {
            // Qt shows the rows of a GIF that arrived, as browsers do: cut inside
            // its colour table, before any picture.
            {"gif", gifFile(palettePicture()).left(20), QByteArray("GIF89a") + noise},
            {"icns", firstThird(writtenLossless("icns", colour)),
             QByteArray("icns") + bigEndian32(8 + noise.size()) + noise},
            {"ico", firstThird(writtenLossless("ico", colour)),
             QByteArray("\0\0\1\0\1\0", 6) + noise},
            {"cur", firstThird(writtenLossless("ico", colour).replace(2, 1, "\2", 1)),
             QByteArray("\0\0\2\0\1\0", 6) + noise},
            {"jpeg", firstThird(writtenBy("jpeg", colour, 90)),
             QByteArray("\xff\xd8\xff\xe0", 4) + noise},
            // A TGA is known by its footer; Qt reads the pixels of a good header
            // as far as they go, as a GIF's.
            {"tga", firstThird(tgaFile(colour)), noise + tgaFooter()},
            {"tiff", firstThird(writtenLossless("tiff", colour)), QByteArray("II*\0", 4) + noise},
            {"wbmp", firstThird(writtenLossless("wbmp", monoPicture())),
             QByteArray("\0\0", 2) + noise},
            {"webp", firstThird(writtenLossless("webp", colour)),
             QByteArray("RIFF\xd0\0\0\0WEBP", 12) + noise},
    };
    // Two rows for each of the nine formats, "gif truncated" and "gif noise" for example.
    for (const auto &format : formats) {
        QTest::addRow("%s truncated", format.name) << QByteArray(format.name) << format.truncated;
        QTest::addRow("%s noise", format.name) << QByteArray(format.name) << format.noise;
    }
}

void tst_ImageFormats::damagedFile()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, file);

    QImageReader::ImageReaderError error = QImageReader::UnknownError;
    const QImage read = readFrom(file, format, &error);
    // No partial picture may come back, even where the header was good.
    QVERIFY(read.isNull());
    // Either the data or the format has to be named as the cause. UnknownError does not pass: it
    // is also what a reader reports when no error was recorded.
    QVERIFY2(error == QImageReader::InvalidDataError
                     || error == QImageReader::UnsupportedFormatError,
             qPrintable(QString::number(error)));
}

// A QCoreApplication is enough, since QImage and its readers and writers need no window system.
QTEST_GUILESS_MAIN(tst_ImageFormats)
#include "tst_imageformats.moc"
