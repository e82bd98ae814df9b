// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef HEXAGRAMFILE_H
#define HEXAGRAMFILE_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

// The hexagram file as the repository holds it, read byte by byte without
// Qt's settings code, so that tests can hold the lookup against it.
namespace HexagramFile {

struct Entry
{
    QString key;
    QString value;
    int bytes; // the whole entry line, key and "=" included
};

inline QByteArray bytes()
{
    QFile file(QStringLiteral(QINGLUO_SOURCE_DIR "/resources/1.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entry lines after the BOM and the "[ini]" line.
inline QVector<Entry> entries()
{
    QVector<Entry> result;
    const QList<QByteArray> lines = bytes().split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        const int equals = line.indexOf('=');
        result.append({QString::fromUtf8(line.left(equals)),
                       QString::fromUtf8(line.mid(equals + 1)), int(line.size())});
    }
    return result;
}

} // namespace HexagramFile

#endif // HEXAGRAMFILE_H
