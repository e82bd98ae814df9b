// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the program's icon from its SVG source into every file the builds
// use: the PNG sizes of the freedesktop hicolor theme and the Windows icon.
//
// Usage: mkicons SVG HICOLOR_DIR ICO_FILE ICON_NAME

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int HicolorSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int WindowsIconSize = 128;

QImage render(QSvgRenderer &renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// An .ico holding one image as a 32-bit device-independent bitmap with its
// AND mask, the form every Windows version reads.
QByteArray windowsIcon(const QImage &image)
{
    const int size = image.width();
    const int maskStride = ((size + 31) / 32) * 4;
    const quint32 bitmapBytes = 40 + quint32(size * size * 4 + maskStride * size);

    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);                // ICONDIR: one icon
    out << quint8(size) << quint8(size) << quint8(0) << quint8(0) // ICONDIRENTRY
        << quint16(1) << quint16(32) << bitmapBytes << quint32(6 + 16);
    out << quint32(40) << qint32(size) << qint32(2 * size) // BITMAPINFOHEADER
        << quint16(1) << quint16(32) << quint32(0) << quint32(bitmapBytes - 40) << qint32(0)
        << qint32(0) << quint32(0) << quint32(0);
    for (int y = size - 1; y >= 0; --y) { // colour rows, bottom up, BGRA
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel))
                << quint8(qAlpha(pixel));
        }
    }
    for (int y = size - 1; y >= 0; --y) { // AND mask, bottom up: 1 = transparent
        QByteArray row(maskStride, 0);
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row.at(x / 8) | (0x80 >> (x % 8)));
        }
        out.writeRawData(row.constData(), row.size());
    }
    return ico;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "mkicons: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir::current().relativeFilePath(path)));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: mkicons SVG HICOLOR_DIR ICO_FILE ICON_NAME\n");
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "mkicons: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QDir hicolor(arguments.at(2));
    const QString name = arguments.at(4);
    for (const int size : HicolorSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        render(renderer, size).save(&buffer, "PNG");
        const QString path
                = hicolor.filePath(QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(name));
        if (!write(path, png))
            return 1;
    }
    return write(arguments.at(3), windowsIcon(render(renderer, WindowsIconSize))) ? 0 : 1;
}
