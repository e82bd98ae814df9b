// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// What reaches the window's slot, and what the slot does with the text it is
// given. The program's lookup is replaced by the fake in fakelookup.cpp, so
// the tests see every lookup and choose its answer.

#include "fakelookup.h"
#include "formnames.h"
#include "messagecapture.h"
#include "widget.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Drives a real Widget by mouse, keyboard and direct calls, and checks when it asks for a reading
// and what it shows of the answer. The fake lookup writes its requests to FakeLookup::events and
// answers with FakeLookup::reply, so a test sets the reply before it presses the button and reads
// the events afterwards. Both are shared by all tests, and init() empties them before each row.
// The radio button test compares the checked buttons before and after one input; the others press
// pushButton and compare the events or the shown texts.
QRadioButton *radio(Widget &window, const QString &name)
{
    return window.findChild<QRadioButton *>(name);
}

QSet<QString> checkedRadios(Widget &window)
{
    QSet<QString> checked;
    const QList<QRadioButton *> radios = window.findChildren<QRadioButton *>();
    for (const QRadioButton *button : radios) {
        if (button->isChecked())
            checked.insert(button->objectName());
    }
    return checked;
}

// A click on the indicator, where a user aims.
void clickRadio(QRadioButton *button)
{
    // Without a position QTest clicks the widget's centre, which in a button stretched by its
    // layout can miss the indicator and label, the only parts that react to the mouse.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

class tst_Slot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void radioButtons_data();
    void radioButtons();
    void oneClickOneReading();
    void messageBeforeLookup();
    void lookupText_data();
    void lookupText();

private:
    // Not a slot, so QtTest does not run it as a test of its own.
    void showWindow(Widget &window);
};

void tst_Slot::init()
{
    FakeLookup::events.clear();
    FakeLookup::reply.clear();
}

void tst_Slot::showWindow(Widget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void tst_Slot::radioButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("input"); // "click", "space" or "right"
    QTest::addColumn<QStringList>("toggled");

    for (int toss = 0; toss < 6; ++toss) {
        QTest::addRow("× of toss %d", toss + 1)
                << FormNames::YinButtons[toss] << "click"
                << QStringList{FormNames::YinButtons[toss], FormNames::YangButtons[toss]};
    }
    QTest::newRow("手动起卦") << "radioButton_Manual"
                              << "click"
                              << QStringList{"radioButton_Manual", "radioButton_computer"};
    // A checked button of an exclusive pair stays checked when it is clicked or gets the space
    // key, so these rows expect no change.
    QTest::newRow("checked ○ clicked again") << "radioButton_a"
                                             << "click" << QStringList();
    QTest::newRow("checked 电脑起卦 clicked again") << "radioButton_computer"
                                                    << "click" << QStringList();
    QTest::newRow("space on checked ○") << "radioButton_c"
                                        << "space" << QStringList();
    QTest::newRow("arrow from ○ to ×") << "radioButton_e"
                                       << "right" << QStringList{"radioButton_e", "radioButton_9"};
}

void tst_Slot::radioButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, input);
    QFETCH(QStringList, toggled);
    Widget window;
    showWindow(window);
    MessageCapture capture;
    const QSet<QString> before = checkedRadios(window);

    QRadioButton *target = radio(window, button);
    if (input == QLatin1String("click")) {
        clickRadio(target);
    } else {
        // An arrow key moves the check from the button that has the focus, so the target must have
        // it before the key is sent.
        target->setFocus();
        QTest::keyClick(target, input == QLatin1String("space") ? Qt::Key_Space : Qt::Key_Right);
    }

    const QSet<QString> after = checkedRadios(window);
    // Both sets joined, less what they share, leaves the buttons whose state changed. Choosing ×
    // in the fifth toss takes radioButton_e out and brings radioButton_9 in, so both remain. The
    // intersection is made on a copy because intersect() changes the set it is called on.
    QSet<QString> changed = before;
    changed.unite(after).subtract(QSet<QString>(before).intersect(after));
    QCOMPARE(changed, QSet<QString>(toggled.cbegin(), toggled.cend()));
    QCOMPARE(after.size(), 7);             // one of each pair, always
    QVERIFY(FakeLookup::events.isEmpty()); // no radio button reaches the slot
    QVERIFY(capture.messages.isEmpty());
}

void tst_Slot::oneClickOneReading()
{
    Widget window;
    showWindow(window);
    clickRadio(radio(window, QStringLiteral("radioButton_Manual")));
    QVERIFY(FakeLookup::events.isEmpty());
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton")),
                      Qt::LeftButton);
    // The whole list is compared, so a second lookup from the same click fails too. The key is all
    // @ because every toss starts with its ○ checked.
    QCOMPARE(FakeLookup::events, QStringList{QStringLiteral("lookup ://1.ini ini @@@@@@")});
}

void tst_Slot::messageBeforeLookup()
{
    Widget window;
    radio(window, QStringLiteral("radioButton_Manual"))->setChecked(true);
    radio(window, QStringLiteral("radioButton_7"))->setChecked(true);
    MessageCapture capture;
    // The callback writes to the same list as the fake lookup, so the list shows which of the two
    // came first.
    capture.onMessage = [](const MessageCapture::Message &message) {
        FakeLookup::events.append(QStringLiteral("message ") + message.text);
    };
    window.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QCOMPARE(FakeLookup::events,
             (QStringList{QStringLiteral("message \"@@@@@*\""),
                          QStringLiteral("lookup ://1.ini ini @@@@@*")}));
    QCOMPARE(capture.messages.size(), 1);
    QCOMPARE(capture.messages.first().type, QtDebugMsg);
    QCOMPARE(capture.messages.first().category, QByteArray("default"));
    QVERIFY(!capture.messages.first().hasSource);
}

void tst_Slot::lookupText_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("four fields") << "名。|释。|象。|断。"
                                 << "名。"
                                 << "释。";
    QTest::newRow("trailing empty field") << "名。|释。|象。|断。|"
                                          << "名。"
                                          << "释。";
    QTest::newRow("title only") << "只有题目。"
                                << "只有题目。"
                                << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("empty title") << "|只有正文。"
                                 << ""
                                 << "只有正文。";
}

void tst_Slot::lookupText()
{
    QFETCH(QString, reply);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Widget window;
    radio(window, QStringLiteral("radioButton_Manual"))->setChecked(true);
    auto box = window.findChild<QGroupBox *>(QStringLiteral("groupBox_title"));
    auto edit = window.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"));
    // Old texts are put in first so that an empty field must really be written. Without them the
    // "empty" row would also pass if the press changed nothing.
    box->setTitle(QStringLiteral("上一次"));
    edit->setPlainText(QStringLiteral("上一次的批语"));

    FakeLookup::reply = reply;
    MessageCapture capture; // keeps the key off the test log
    window.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QCOMPARE(box->title(), title);
    QCOMPARE(edit->toPlainText(), text);
}

QTEST_MAIN(tst_Slot)
#include "tst_slot.moc"
