// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as users reach it beyond a click: the text box's context menu,
// Chinese typed through an input method, copy and paste, text dropped into
// the text box, and what a screen reader is told. The Windows program is
// linked against a Qt built without the features it does not use; these
// are features it does use.

#include "widget.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class tst_TextBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void contextMenu();
    void inputMethod_data();
    void inputMethod();
    void copyAndPaste();
    void dropText();
    void screenReader_data();
    void screenReader();

private:
    QPlainTextEdit *textBox() const
    {
        return window->findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"));
    }

    Widget *window = nullptr;
};

void tst_TextBox::init()
{
    window = new Widget;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(textBox());
    textBox()->setPlainText(QStringLiteral("乾卦。困龙得水。"));
}

void tst_TextBox::cleanup()
{
    delete window;
    window = nullptr;
}

void tst_TextBox::contextMenu()
{
    // The menu that a right click or the menu key opens, with the edit
    // actions, copy enabled where text is selected.
    QPlainTextEdit *edit = textBox();
    QCOMPARE(edit->contextMenuPolicy(), Qt::DefaultContextMenu);
    edit->selectAll();
    const QScopedPointer<QMenu> menu(edit->createStandardContextMenu());
    QVERIFY(menu);
    QStringList enabled;
    for (const QAction *action : menu->actions()) {
        if (action->isEnabled() && !action->isSeparator())
            enabled.append(action->objectName());
    }
    for (const char *name : {"edit-cut", "edit-copy", "edit-delete", "select-all"})
        QVERIFY2(enabled.contains(QLatin1String(name)), qPrintable(enabled.join(QLatin1Char(' '))));
}

void tst_TextBox::inputMethod_data()
{
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QString>("typed");

    QTest::newRow("a word") << QStringList{"起卦"} << "起卦";
    QTest::newRow("word by word") << QStringList{"显示", "批语"} << "显示批语";
    QTest::newRow("punctuation") << QStringList{"乾", "，", "坤", "。"} << "乾，坤。";
}

void tst_TextBox::inputMethod()
{
    QFETCH(QStringList, commits);
    QFETCH(QString, typed);

    QPlainTextEdit *edit = textBox();
    edit->clear();
    edit->setFocus();
    QVERIFY(edit->testAttribute(Qt::WA_InputMethodEnabled));
    // Where the input method puts its candidate window.
    QVERIFY(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid());

    for (const QString &commit : commits) {
        // What an input method sends while the user composes, then the choice.
        QInputMethodEvent composing(commit, {});
        QApplication::sendEvent(edit, &composing);
        QInputMethodEvent chosen;
        chosen.setCommitString(commit);
        QApplication::sendEvent(edit, &chosen);
    }
    QCOMPARE(edit->toPlainText(), typed);
}

void tst_TextBox::copyAndPaste()
{
    QPlainTextEdit *edit = textBox();
    const QString text = edit->toPlainText();
    edit->selectAll();
    edit->copy();
    QCOMPARE(QApplication::clipboard()->text(), text);

    edit->clear();
    edit->paste();
    QCOMPARE(edit->toPlainText(), text);
}

void tst_TextBox::dropText()
{
    QPlainTextEdit *edit = textBox();
    edit->clear();
    QWidget *viewport = edit->viewport();
    QVERIFY(viewport->acceptDrops());

    QMimeData data;
    data.setText(QStringLiteral("周易"));
    const QPoint position = viewport->rect().center();
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(edit->toPlainText(), QStringLiteral("周易"));
}

void tst_TextBox::screenReader_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("button") << "pushButton" << int(QAccessible::Button) << "显示批语";
    QTest::newRow("computer casting")
            << "radioButton_computer" << int(QAccessible::RadioButton) << "电脑起卦";
    QTest::newRow("text box") << "plainTextEdit" << int(QAccessible::EditableText) << QString();
    QTest::newRow("title") << "groupBox_title" << int(QAccessible::Grouping) << QString();
}

void tst_TextBox::screenReader()
{
    QFETCH(QString, objectName);
    QFETCH(int, role);
    QFETCH(QString, name);

    QWidget *widget = window->findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(interface);
    QCOMPARE(int(interface->role()), role);
    if (!name.isEmpty())
        QCOMPARE(interface->text(QAccessible::Name), name);
    if (role == QAccessible::EditableText) {
        QVERIFY(interface->textInterface());
        QCOMPARE(interface->textInterface()->text(0, interface->textInterface()->characterCount()),
                 textBox()->toPlainText());
    }
}

QTEST_MAIN(tst_TextBox)

#include "tst_textbox.moc"
