// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef WIDGET_H
#define WIDGET_H

#include <QString>
#include <QWidget>

class WidgetForm;

class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

private slots:
    void on_pushButton_clicked();

private:
    void castByComputer();
    void castManually();

    WidgetForm *ui = nullptr;
    qint64 startMsecs = 0;
    QString hexagramKey;

    friend class WidgetInspector; // test access to the cast state
};

#endif // WIDGET_H
