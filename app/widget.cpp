// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widget.h"

#include "casting.h"
#include "readinivalue.h"
#include "widgetform.h"

#include <QDateTime>
#include <QDebug>

namespace {

// Turns a button press into a reading: one of two casting ways fills the key, the key selects an
// INI entry, and the entry's first two fields, split at '|', become the title and the text.
// Computer casting also uses the start time stored by the constructor.
constexpr int WindowWidth = 501;
constexpr int WindowHeight = 281;

QString productTitle()
{
    return QStringLiteral("青萝卦师 v3.0 BY 松石客 QQ:" QINGLUO_CONTACT_DIGITS);
}

} // namespace

Widget::Widget(QWidget *parent)
    : QWidget(parent)
    , ui(new WidgetForm)
{
    ui->setupForm(this);
    setFixedSize(WindowWidth, WindowHeight);
    startMsecs = QDateTime::currentMSecsSinceEpoch();
    setWindowTitle(productTitle());
}

Widget::~Widget()
{
    delete ui;
}

void Widget::on_pushButton_clicked()
{
    // Both casting ways append, so without this a second press would look up a twelve-character
    // key.
    hexagramKey.clear();
    if (ui->radioButton_computer->isChecked())
        castByComputer();
    else
        castManually();

    qDebug() << hexagramKey;

    const QString text
            = readIniValue(QStringLiteral("://1.ini"), QStringLiteral("ini"), hexagramKey);
    const QStringList fields = text.split(QLatin1Char('|'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // value() gives an empty string past the end of the list, so a missing entry blanks both
    // widgets.
    ui->groupBox_title->setTitle(fields.value(0));
    ui->plainTextEdit->setPlainText(fields.value(1));
}

void Widget::castByComputer()
{
    Casting::castByComputer(hexagramKey, startMsecs, Casting::systemSources());
}

void Widget::castManually()
{
    Casting::castManually(hexagramKey,
                          {ui->radioButton_a->isChecked(), ui->radioButton_b->isChecked(),
                           ui->radioButton_c->isChecked(), ui->radioButton_d->isChecked(),
                           ui->radioButton_e->isChecked(), ui->radioButton_f->isChecked()});
}
