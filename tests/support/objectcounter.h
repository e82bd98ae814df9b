// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef OBJECTCOUNTER_H
#define OBJECTCOUNTER_H

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QObject;
// Qt's hook table for tools that follow object lifetimes (qhooks_p.h).
Q_CORE_EXPORT extern quintptr qtHookData[];
QT_END_NAMESPACE

// Counts QObject constructions and destructions in the process while it
// lives, through Qt's object hooks. Single-threaded use only.
class ObjectCounter
{
public:
    ObjectCounter()
    {
        savedAdd = qtHookData[AddQObject];
        savedRemove = qtHookData[RemoveQObject];
        created = destroyed = 0;
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&onAdd);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&onRemove);
    }
    ~ObjectCounter()
    {
        qtHookData[AddQObject] = savedAdd;
        qtHookData[RemoveQObject] = savedRemove;
    }
    ObjectCounter(const ObjectCounter &) = delete;
    ObjectCounter &operator=(const ObjectCounter &) = delete;

    static qint64 createdCount() { return created; }
    static qint64 aliveCount() { return created - destroyed; }

private:
    enum HookIndex { AddQObject = 3, RemoveQObject = 4 };

    static void onAdd(QObject *) { ++created; }
    static void onRemove(QObject *) { ++destroyed; }

    static inline qint64 created = 0;
    static inline qint64 destroyed = 0;
    quintptr savedAdd = 0;
    quintptr savedRemove = 0;
};

#endif // OBJECTCOUNTER_H
