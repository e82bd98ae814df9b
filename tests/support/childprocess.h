// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QProcess>

// A process a test starts, stopped when the test leaves before it has ended.
class ChildProcess : public QProcess
{
public:
    ~ChildProcess() override
    {
        if (state() != NotRunning) {
            kill();
            waitForFinished();
        }
    }
};

#endif // CHILDPROCESS_H
