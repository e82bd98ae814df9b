// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The window laid out at the display scale this process starts at, set up
// as main sets it up, on the xcb platform: every widget gets at least its
// minimum size, and every text fits the rectangle it is drawn in.
// tst_highdpi runs it once per DPI and names the DPI in QINGLUO_TEST_DPI.

#include "highdpi.h"
#include "widget.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QtTest>

namespace {

// The rectangle the style draws a button's or a group box's text in.
QRect textRect(const QWidget *widget)
{
    QStyle *style = widget->style();
    if (auto box = qobject_cast<const QGroupBox *>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    }
    QStyleOptionButton option;
    option.initFrom(widget);
    option.text = qobject_cast<const QAbstractButton *>(widget)->text();
    const auto element = qobject_cast<const QRadioButton *>(widget) ? QStyle::SE_RadioButtonContents
                                                                    : QStyle::SE_PushButtonContents;
    return style->subElementRect(element, &option, widget);
}

QString text(const QWidget *widget)
{
    if (auto label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    return qobject_cast<const QAbstractButton *>(widget)->text();
}

QByteArray describe(const QRect &rect)
{
    return QByteArray::number(rect.width()) + " x " + QByteArray::number(rect.height()) + " at "
            + QByteArray::number(rect.x()) + ", " + QByteArray::number(rect.y());
}

} // namespace

class tst_HighDpiLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scaledByDisplay();
    void minimumSizes_data();
    void minimumSizes();
    void textsFit_data();
    void textsFit();

private:
    Widget window;
};

void tst_HighDpiLayout::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The texts are Chinese: with no font that has them, boxes would fit.
#if QT_VERSION_MAJOR < 6
    const QStringList chinese = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
#else
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
#endif
    QVERIFY2(!chinese.isEmpty(), "no font with Simplified Chinese is installed");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void tst_HighDpiLayout::scaledByDisplay()
{
    const int dpi = qEnvironmentVariableIntValue("QINGLUO_TEST_DPI");
    QVERIFY2(dpi > 0, "QINGLUO_TEST_DPI names the display's DPI");
    QCOMPARE(window.devicePixelRatioF(), dpi / 96.0);
    QCOMPARE(window.size(), QSize(501, 281));
}

void tst_HighDpiLayout::minimumSizes_data()
{
    QTest::addColumn<QWidget *>("widget");
    QTest::addColumn<bool>("mayBeLower");
    const auto widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // The form's own widgets, not the parts a text box is made of.
        if (widget->parentWidget() != &window && !qobject_cast<QGroupBox *>(widget->parentWidget()))
            continue;
        // The text box scrolls: it and its group may be lower than they ask.
        const bool mayBeLower = widget->objectName() == QLatin1String("plainTextEdit")
                || widget->objectName() == QLatin1String("groupBox_title");
        QTest::newRow(qPrintable(widget->objectName())) << widget << mayBeLower;
    }
}

void tst_HighDpiLayout::minimumSizes()
{
    QFETCH(QWidget *, widget);
    QFETCH(bool, mayBeLower);
    const QSize hint = widget->minimumSizeHint();
    QVERIFY2(widget->width() >= hint.width(), describe(widget->geometry()));
    if (!mayBeLower)
        QVERIFY2(widget->height() >= hint.height(), describe(widget->geometry()));
}

void tst_HighDpiLayout::textsFit_data()
{
    QTest::addColumn<QWidget *>("widget");
    const auto widgets = window.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if ((qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)
             || qobject_cast<QGroupBox *>(widget))
            && !text(widget).isEmpty())
            QTest::newRow(qPrintable(widget->objectName())) << widget;
    }
}

void tst_HighDpiLayout::textsFit()
{
    QFETCH(QWidget *, widget);
    const QFontMetrics metrics = widget->fontMetrics();
    QRect room;
    QRect needed;
    if (auto label = qobject_cast<QLabel *>(widget)) {
        room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        needed = metrics.boundingRect(room, flags, label->text());
    } else {
        room = textRect(widget);
        needed = QRect(room.topLeft(),
                       QSize(metrics.horizontalAdvance(text(widget)), metrics.height()));
    }
    QVERIFY2(widget->rect().contains(room), "drawn outside the widget: " + describe(room));
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             "needs " + describe(needed) + ", has " + describe(room));
}

int main(int argc, char *argv[])
{
    setUpHighDpiScaling();
    QApplication application(argc, argv);
    tst_HighDpiLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "highdpilayout.moc"
