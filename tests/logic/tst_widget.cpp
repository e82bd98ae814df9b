// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window as built: its form, its state at start and its readings
// through the real lookup of the embedded hexagram file.

#include "formnames.h"
#include "messagecapture.h"
#include "readinivalue.h"
#include "widget.h"
#include "widgetform.h"
#include "widgetinspector.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include <cstdlib>

namespace {

// Builds the real window and checks it against FormObjects, a hand-kept table of the form, and
// then against readings from the embedded file. The table serves the tests of single objects,
// creation order, focus order and translated texts, so its order matters as much as its values.
// The reading tests choose tosses by their radio buttons, press pushButton and compare the debug
// message, the stored key and the two shown texts. WidgetInspector gives them the window's key and
// start time. Each test makes its own Widget, so nothing in the window carries over from one test
// to the next.
const QString LabelText = QStringLiteral(
        "手动起卦：\n    用一枚一元人民币（硬币），随意向空中抛出，看其落地后是国徽面朝上，"
        "还是字面朝下。如果是国徽朝上，为阳爻，在纸上画○；如果是字面朝上，为阴爻，在纸上画×。"
        "这样连续抛出六次，或圈或叉从右到左画完六次为止，为一卦。");

// NotCheckable also stands for the push button, which is a button but must have no checked state.
enum Checked { NotCheckable, Unchecked, IsChecked };

// Every object of the form, in the order the form creates them. Layouts name
// the widget they are installed on as parent; widgets name the layout that
// holds them and their cell in it.
struct FormObject
{
    const char *name;
    // Compared with the object's own meta-object, so a subclass in place of the named class fails.
    const char *className;
    const char *parent;
    const char *layout;
    // Zero in the rows of layouts, where the cell is not read.
    int row, column, rowSpan, columnSpan;
    Checked checked;
    // In UTF-8. Null in the rows of layouts, which show no text, and in the label's row, where it
    // stands for LabelText. An empty string means that the widget must show nothing.
    const char *text;
};

// The rows do not follow the tosses or the grid: the group of the third toss comes first and that
// of the first toss comes last. A widget added to the form needs its row at the place where the
// form creates it, or the order tests fail.
const FormObject FormObjects[] = {
        {"gridLayout", "QGridLayout", "Widget", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"groupBox_4", "QGroupBox", "Widget", "gridLayout", 0, 3, 1, 1, NotCheckable, "第三次"},
        {"gridLayout_4", "QGridLayout", "groupBox_4", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"radioButton_c", "QRadioButton", "groupBox_4", "gridLayout_4", 0, 0, 1, 1, IsChecked, "○"},
        {"radioButton_5", "QRadioButton", "groupBox_4", "gridLayout_4", 0, 1, 1, 1, Unchecked, "×"},
        {"groupBox_7", "QGroupBox", "Widget", "gridLayout", 1, 1, 1, 1, NotCheckable, "第四次"},
        {"gridLayout_6", "QGridLayout", "groupBox_7", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"radioButton_d", "QRadioButton", "groupBox_7", "gridLayout_6", 0, 0, 1, 1, IsChecked, "○"},
        {"radioButton_11", "QRadioButton", "groupBox_7", "gridLayout_6", 0, 1, 1, 1, Unchecked,
         "×"},
        {"groupBox_title", "QGroupBox", "Widget", "gridLayout", 2, 0, 1, 4, NotCheckable, ""},
        {"gridLayout_9", "QGridLayout", "groupBox_title", nullptr, 0, 0, 0, 0, NotCheckable,
         nullptr},
        {"plainTextEdit", "QPlainTextEdit", "groupBox_title", "gridLayout_9", 0, 0, 1, 1,
         NotCheckable, ""},
        {"groupBox", "QGroupBox", "Widget", "gridLayout", 0, 0, 2, 1, NotCheckable, ""},
        {"gridLayout_5", "QGridLayout", "groupBox", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"radioButton_computer", "QRadioButton", "groupBox", "gridLayout_5", 1, 0, 1, 1, IsChecked,
         "电脑起卦"},
        {"radioButton_Manual", "QRadioButton", "groupBox", "gridLayout_5", 0, 0, 1, 1, Unchecked,
         "手动起卦"},
        {"pushButton", "QPushButton", "groupBox", "gridLayout_5", 2, 0, 1, 1, NotCheckable,
         "显示批语"},
        {"groupBox_3", "QGroupBox", "Widget", "gridLayout", 0, 2, 1, 1, NotCheckable, "第二次"},
        {"gridLayout_3", "QGridLayout", "groupBox_3", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"radioButton_b", "QRadioButton", "groupBox_3", "gridLayout_3", 0, 0, 1, 1, IsChecked, "○"},
        {"radioButton_3", "QRadioButton", "groupBox_3", "gridLayout_3", 0, 1, 1, 1, Unchecked, "×"},
        {"groupBox_5", "QGroupBox", "Widget", "gridLayout", 1, 3, 1, 1, NotCheckable, "第六次"},
        {"gridLayout_8", "QGridLayout", "groupBox_5", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"radioButton_f", "QRadioButton", "groupBox_5", "gridLayout_8", 0, 0, 1, 1, IsChecked, "○"},
        {"radioButton_7", "QRadioButton", "groupBox_5", "gridLayout_8", 0, 1, 1, 1, Unchecked, "×"},
        {"groupBox_6", "QGroupBox", "Widget", "gridLayout", 1, 2, 1, 1, NotCheckable, "第五次"},
        {"gridLayout_7", "QGridLayout", "groupBox_6", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"radioButton_e", "QRadioButton", "groupBox_6", "gridLayout_7", 0, 0, 1, 1, IsChecked, "○"},
        {"radioButton_9", "QRadioButton", "groupBox_6", "gridLayout_7", 0, 1, 1, 1, Unchecked, "×"},
        {"groupBox_2", "QGroupBox", "Widget", "gridLayout", 0, 1, 1, 1, NotCheckable, "第一次"},
        {"gridLayout_2", "QGridLayout", "groupBox_2", nullptr, 0, 0, 0, 0, NotCheckable, nullptr},
        {"radioButton_a", "QRadioButton", "groupBox_2", "gridLayout_2", 0, 0, 1, 1, IsChecked, "○"},
        {"radioButton_2", "QRadioButton", "groupBox_2", "gridLayout_2", 0, 1, 1, 1, Unchecked, "×"},
        {"label", "QLabel", "Widget", "gridLayout", 3, 0, 1, 4, NotCheckable, nullptr},
};

using FormNames::YangButtons;
using FormNames::YinButtons;

// findChild() looks only below the window, but the table names the window itself as a parent, so
// its own name is tried first. The result is null if the name is not found or the object is not a
// T. The default T also finds layouts, which are not widgets.
template<typename T = QObject>
T *child(const QWidget &window, const char *name)
{
    if (window.objectName() == QLatin1String(name))
        return qobject_cast<T *>(const_cast<QWidget *>(&window));
    return window.findChild<T *>(QLatin1String(name));
}

// The text a widget of the form shows, whatever its kind.
QString shownText(const QObject *object)
{
    if (auto box = qobject_cast<const QGroupBox *>(object))
        return box->title();
    if (auto edit = qobject_cast<const QPlainTextEdit *>(object))
        return edit->toPlainText();
    // Buttons and labels both have a "text" property. An object without one gives an invalid
    // variant and so an empty string.
    return object->property("text").toString();
}

// Answers every lookup with a marked text and remembers what was asked.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // The fields are context, source text, a "?" if a disambiguation was given, and the plural
        // count, which is -1 for a text without one. The title of the first toss group gives
        // "Widget|第一次||-1".
        calls.append(QStringLiteral("%1|%2|%3|%4")
                             .arg(QString::fromUtf8(context), QString::fromUtf8(sourceText),
                                  disambiguation ? QStringLiteral("?") : QString())
                             .arg(n));
        return QStringLiteral("译") + QString::fromUtf8(sourceText);
    }
    // A QTranslator with no file loaded calls itself empty, and installTranslator() returns false
    // for an empty one, which would fail the test that installs this one.
    bool isEmpty() const override { return false; }

    // Mutable because translate() is const in QTranslator and still has to record the call.
    mutable QStringList calls;
};

// Chooses "○" or "×" in each toss group as the key says.
void setTosses(Widget &window, const QString &key)
{
    // The position in the key is also the index into the button arrays, so a key must not be
    // longer than the six tosses. Any character but '*' chooses "○". With "*@*@@*" the first,
    // third and sixth groups get "×", and checking one button of a pair unchecks the other.
    for (int toss = 0; toss < key.size(); ++toss)
        child<QRadioButton>(window,
                            (key.at(toss) == QLatin1Char('*') ? YinButtons : YangButtons)[toss])
                ->setChecked(true);
}

} // namespace

// QtTest runs the private slots in the order they are declared and calls a slot once for each row
// of the function with the same name and _data.
class tst_Widget : public QObject
{
    Q_OBJECT

private slots:
    void formObject_data();
    void formObject();
    void layoutSpacing_data();
    void layoutSpacing();
    void creationOrder();
    void focusChain();
    void labelProperties();
    void untouchedDefaults();
    void textsPassThroughTranslation();
    void objectNameRule();
    void fixedSize();
    void titleAndStartState();

    void manualCast_data();
    void manualCast();
    void manualReading_data();
    void manualReading();
    void repeatedPressesShowTheSameReading();
    void typedTextIsReplaced();
    void freshWindowCastsByComputer();
    void computerCastLeavesTossGroups();
};

void tst_Widget::formObject_data()
{
    QTest::addColumn<int>("index");
    // The loop variable must be a reference: its address less the start of the array is the row's
    // index, and a copy would lie outside the array. groupBox_4 gets 1. The index is passed
    // instead of the object because an int needs no meta-type declaration.
    for (const FormObject &object : FormObjects)
        QTest::newRow(object.name) << int(&object - FormObjects);
}

void tst_Widget::formObject()
{
    QFETCH(int, index);
    const FormObject &expected = FormObjects[index];
    Widget window;
    QObject *object = child(window, expected.name);
    QVERIFY(object);
    QCOMPARE(object->metaObject()->className(), expected.className);

    if (auto layout = qobject_cast<QLayout *>(object)) {
        // A layout's parent alone does not show that it is in use, so the widget must also name it
        // as its layout. Layouts have no cell or text, and their check ends here.
        QCOMPARE(layout->parentWidget(), child<QWidget>(window, expected.parent));
        QCOMPARE(layout->parentWidget()->layout(), layout);
        return;
    }
    auto widget = qobject_cast<QWidget *>(object);
    QCOMPARE(widget->parentWidget(), child<QWidget>(window, expected.parent));
    auto layout = child<QGridLayout>(window, expected.layout);
    QVERIFY(layout);
    const int item = layout->indexOf(widget);
    // This must come before getItemPosition(), which leaves the four numbers unset for an index
    // that is not in the layout.
    QVERIFY(item >= 0);
    int row, column, rowSpan, columnSpan;
    layout->getItemPosition(item, &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, expected.row);
    QCOMPARE(column, expected.column);
    QCOMPARE(rowSpan, expected.rowSpan);
    QCOMPARE(columnSpan, expected.columnSpan);
    // No alignment means that the widget fills its cell.
    QCOMPARE(layout->itemAt(item)->alignment(), Qt::Alignment());

    // Group boxes, the label and the text box skip this block. The push button does not, and its
    // NotCheckable row requires all three values to be false.
    if (auto button = qobject_cast<QAbstractButton *>(widget)) {
        QCOMPARE(button->isCheckable(), expected.checked != NotCheckable);
        QCOMPARE(button->isChecked(), expected.checked == IsChecked);
        QCOMPARE(button->autoExclusive(), expected.checked != NotCheckable);
    }
    // Of the rows that get this far only the label's has a null text.
    QCOMPARE(shownText(widget), expected.text ? QString::fromUtf8(expected.text) : LabelText);
}

void tst_Widget::layoutSpacing_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QVector<int>>("margins"); // left, top, right, bottom
    QTest::newRow("gridLayout") << "gridLayout" << QVector<int>{11, 11, 11, 11};
    QTest::newRow("gridLayout_9") << "gridLayout_9" << QVector<int>{3, 3, 3, 3};
    for (const char *name : {"gridLayout_2", "gridLayout_3", "gridLayout_4", "gridLayout_5",
                             "gridLayout_6", "gridLayout_7", "gridLayout_8"})
        QTest::newRow(name) << name << QVector<int>{9, 3, 3, 3};
}

void tst_Widget::layoutSpacing()
{
    QFETCH(QString, layout);
    QFETCH(QVector<int>, margins);
    Widget window;
    auto grid = window.findChild<QGridLayout *>(layout);
    QVERIFY(grid);
    QCOMPARE(grid->horizontalSpacing(), 6);
    QCOMPARE(grid->verticalSpacing(), 6);
    const QMargins actual = grid->contentsMargins();
    // The extra brackets keep the commas of the braced list from being read as further arguments
    // of the macro.
    QCOMPARE((QVector<int>{actual.left(), actual.top(), actual.right(), actual.bottom()}), margins);
}

void tst_Widget::creationOrder()
{
    // Children appear in the order they were created; the table is in that order.
    Widget window;
    // Groups the table by parent and keeps its order within each group. For groupBox_4 this gives
    // gridLayout_4, radioButton_c, radioButton_5. The order in which the hash is walked does not
    // matter, since each parent is compared by itself.
    QHash<QString, QStringList> expected;
    for (const FormObject &object : FormObjects)
        expected[QLatin1String(object.parent)].append(QLatin1String(object.name));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QStringList actual;
        // The list holds layouts and widgets alike, so a child that the form makes without a row
        // in the table also fails the comparison. The inner parts of the text box are not looked
        // at, because no row names it as parent.
        const QObjectList children = child(window, it.key().toLatin1().constData())->children();
        for (const QObject *object : children)
            actual.append(object->objectName());
        QCOMPARE(actual, it.value());
    }
}

void tst_Widget::focusChain()
{
    // No tab order is set, so the focus chain follows creation order.
    Widget window;
    // The chain starts at the window, which has no row of its own. Layouts cannot take part in it
    // and are left out.
    QStringList expected{QStringLiteral("Widget")};
    for (const FormObject &object : FormObjects) {
        if (qstrcmp(object.className, "QGridLayout") != 0)
            expected.append(QLatin1String(object.name));
    }
    // The plain text box's viewport and scroll bars are in the chain too, as
    // its own children; only the form's widgets are compared.
    const QSet<QString> formWidgets(expected.cbegin(), expected.cend());
    QStringList actual;
    QWidget *widget = &window;
    // The chain is a ring, so the walk ends when it is back at the window. The test comes after
    // the step because the window is also where it starts.
    do {
        if (formWidgets.contains(widget->objectName()))
            actual.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != &window);
    QCOMPARE(actual, expected);
}

void tst_Widget::labelProperties()
{
    Widget window;
    auto label = child<QLabel>(window, "label");
    QVERIFY(!label->testAttribute(Qt::WA_TabletTracking));
    QCOMPARE(label->focusPolicy(), Qt::WheelFocus);
    QVERIFY(!label->acceptDrops());
    QCOMPARE(label->layoutDirection(), Qt::LeftToRight);
    // Left to right is also what a label would inherit in most set-ups. The attribute is set only
    // when the direction was given to the label itself.
    QVERIFY(label->testAttribute(Qt::WA_SetLayoutDirection));
    QVERIFY(!label->autoFillBackground());
    QCOMPARE(label->frameShadow(), QFrame::Plain);
    QCOMPARE(label->frameShape(), QFrame::NoFrame);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!label->hasScaledContents());
    QVERIFY(label->wordWrap());
    QVERIFY(!label->openExternalLinks());
    QCOMPARE(label->text().size(), 114);
    // Guards the text against a change of encoding. The line break and four spaces take one byte
    // each, "×" takes two and the other 108 characters three: 5 + 2 + 324 = 331.
    QCOMPARE(label->text().toUtf8().size(), 331);
}

void tst_Widget::untouchedDefaults()
{
    Widget window;
    QVERIFY(!child<QPlainTextEdit>(window, "plainTextEdit")->isReadOnly());
    const QList<QGroupBox *> boxes = window.findChildren<QGroupBox *>();
    // Six toss groups, the group that chooses the way of casting and the one around the text box.
    QCOMPARE(boxes.size(), 8);
    for (const QGroupBox *box : boxes)
        QVERIFY2(!box->isCheckable(), qPrintable(box->objectName()));
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        // Read as a property: a Qt built without style sheets has no such
        // property, and nothing can have set one.
        QVERIFY2(widget->property("styleSheet").toString().isEmpty(),
                 qPrintable(widget->objectName()));
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }
}

void tst_Widget::textsPassThroughTranslation()
{
    RecordingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    translator.calls.clear(); // Qt asks for its own layout direction on installation
    Widget window;
    // The texts are fetched while the window is built, so the translator is needed only until
    // then. Taking it out before the checks keeps later lookups out of the recorded calls.
    QCoreApplication::removeTranslator(&translator);

    // The first lookup asks for the text "Widget" in the context "Widget". Its answer does not
    // last: the title checked at the end is the product title, without the mark.
    QStringList expected{QStringLiteral("Widget|Widget||-1")};
    for (const FormObject &object : FormObjects) {
        // Passes over the null texts of layouts and label and the empty texts of widgets. The
        // label is the last row of the table, so its text is added after the loop.
        if (object.text && *object.text)
            expected.append(QStringLiteral("Widget|%1||-1").arg(QString::fromUtf8(object.text)));
    }
    expected.append(QStringLiteral("Widget|%1||-1").arg(LabelText));
    QCOMPARE(translator.calls, expected);

    // The translated texts are what the widgets show; the empty ones are set
    // without a lookup, and the window's own title is not translated.
    QCOMPARE(shownText(child(window, "groupBox_2")), QStringLiteral("译第一次"));
    QCOMPARE(shownText(child(window, "label")), QStringLiteral("译") + LabelText);
    QCOMPARE(shownText(child(window, "groupBox_title")), QString());
    QCOMPARE(window.windowTitle(), FormNames::productTitle());
}

void tst_Widget::objectNameRule()
{
    Widget window;
    QCOMPARE(window.objectName(), QStringLiteral("Widget"));

    // The form names an unnamed window and keeps a name the window already has.
    QWidget unnamed;
    WidgetForm unnamedForm;
    unnamedForm.setupForm(&unnamed);
    QCOMPARE(unnamed.objectName(), QStringLiteral("Widget"));

    QWidget named;
    named.setObjectName(QStringLiteral("Named"));
    WidgetForm namedForm;
    namedForm.setupForm(&named);
    QCOMPARE(named.objectName(), QStringLiteral("Named"));
}

void tst_Widget::fixedSize()
{
    Widget window;
    QCOMPARE(window.minimumSize(), QSize(501, 281));
    QCOMPARE(window.maximumSize(), QSize(501, 281));
    QCOMPARE(window.size(), QSize(501, 281));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A resize is cut to the minimum and maximum sizes, and as these are equal it changes nothing.
    window.resize(800, 600);
    QCOMPARE(window.size(), QSize(501, 281));
}

void tst_Widget::titleAndStartState()
{
    // The exact moment of construction is not known from outside, so the clock is read on both
    // sides of it and the window's start time must lie between the two, ends included.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    Widget window;
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(window.windowTitle(), FormNames::productTitle());
    // Null and not merely empty: no key has been set before the first press.
    QVERIFY(WidgetInspector::hexagramKey(window).isNull());
    const qint64 start = WidgetInspector::startMsecs(window);
    QVERIFY(before <= start && start <= after);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), FormNames::productTitle());
    child<QRadioButton>(window, "radioButton_Manual")->setChecked(true);
    for (int press = 0; press < 3; ++press)
        child<QPushButton>(window, "pushButton")->click();
    // Presses must not move the start time, which is the base for the seeds of a computer cast.
    QCOMPARE(WidgetInspector::startMsecs(window), start);
}

void tst_Widget::manualCast_data()
{
    // A '-' leaves both buttons of the toss unchecked, and '@' keeps the "○" that is checked at
    // the start.
    QTest::addColumn<QString>("tosses"); // '*' where "×" is chosen
    QTest::addColumn<QString>("key");
    QTest::newRow("all yang") << "@@@@@@"
                              << "@@@@@@";
    QTest::newRow("yin first") << "*@@@@@"
                               << "*@@@@@";
    QTest::newRow("yin sixth") << "@@@@@*"
                               << "@@@@@*";
    QTest::newRow("all yin") << "******"
                             << "******";
    QTest::newRow("mixed") << "@**@*@"
                           << "@**@*@";
    // A toss whose "○" is not checked is yin whatever its "×" shows.
    QTest::newRow("third toss blank") << "@@-@@@"
                                      << "@@*@@@";
}

void tst_Widget::manualCast()
{
    QFETCH(QString, tosses);
    QFETCH(QString, key);
    Widget window;
    for (int toss = 0; toss < tosses.size(); ++toss) {
        auto yang = child<QRadioButton>(window, YangButtons[toss]);
        auto yin = child<QRadioButton>(window, YinButtons[toss]);
        if (tosses.at(toss) == QLatin1Char('*')) {
            yin->setChecked(true);
        } else if (tosses.at(toss) == QLatin1Char('-')) {
            // The checked button of an exclusive pair ignores setChecked(false), so the pair is
            // released first. With both buttons off, "@@-@@@" must still give "@@*@@@".
            yang->setAutoExclusive(false);
            yang->setChecked(false);
            QVERIFY(!yin->isChecked());
        }
    }
    QCOMPARE(WidgetInspector::castManually(window), key);
}

void tst_Widget::manualReading_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    // Only the beginning of the text is kept in the rows. The test checks the rest by its final
    // "。" and by the absence of the field separator.
    QTest::addColumn<QString>("textStart");
    QTest::newRow("乾") << "@@@@@@"
                        << "乾卦。困龙得水。"
                        << "【乾】者，健也。";
    QTest::newRow("姤") << "@@@@@*"
                        << "姤卦。他乡遇友。"
                        << "【姤】者";
    QTest::newRow("坤") << "******"
                        << "坤为地卦。饿虎得食。"
                        << "【坤】者";
    QTest::newRow("蛊, five fields") << "@**@@*"
                                     << "山风蛊卦。推磨贪道。"
                                     << "【蛊】者";
}

void tst_Widget::manualReading()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(QString, textStart);
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto manual = child<QRadioButton>(window, "radioButton_Manual");
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(6, manual->height() / 2));
    QVERIFY(manual->isChecked());
    setTosses(window, key);

    // Made after the window is set up, so that the single message counted below comes from the
    // press.
    MessageCapture capture;
    QTest::mouseClick(child<QWidget>(window, "pushButton"), Qt::LeftButton);
    QCOMPARE(capture.messages.size(), 1);
    const MessageCapture::Message message = capture.messages.first();
    QCOMPARE(message.type, QtDebugMsg);
    QCOMPARE(message.category, QByteArray("default"));
    QVERIFY(!message.hasSource);
    // QDebug puts a QString in quotes, so the key "@@@@@*" is logged with them.
    QCOMPARE(message.text, QLatin1Char('"') + key + QLatin1Char('"'));

    QCOMPARE(shownText(child(window, "groupBox_title")), title);
    const QString text = shownText(child(window, "plainTextEdit"));
    QVERIFY2(text.startsWith(textStart), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("。")));
    // The bar separates the fields of an entry. One in the shown text would mean that later fields
    // had come along with the second.
    QVERIFY(!text.contains(QLatin1Char('|')));
    QCOMPARE(WidgetInspector::hexagramKey(window), key);
}

void tst_Widget::repeatedPressesShowTheSameReading()
{
    Widget window;
    child<QRadioButton>(window, "radioButton_Manual")->setChecked(true);
    auto button = child<QPushButton>(window, "pushButton");
    button->click();
    const QString title = shownText(child(window, "groupBox_title"));
    const QString text = shownText(child(window, "plainTextEdit"));
    // A fixed title makes sure that the loop compares against a real reading and not against two
    // empty texts.
    QCOMPARE(title, QStringLiteral("乾卦。困龙得水。"));
    for (int press = 0; press < 5; ++press) {
        button->click();
        QCOMPARE(shownText(child(window, "groupBox_title")), title);
        QCOMPARE(shownText(child(window, "plainTextEdit")), text);
    }
}

void tst_Widget::typedTextIsReplaced()
{
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    child<QRadioButton>(window, "radioButton_Manual")->setChecked(true);
    auto edit = child<QPlainTextEdit>(window, "plainTextEdit");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("my own notes"));
    // Shows that the typing reached the box. Otherwise the check after the press would say nothing
    // about replacing it. That check looks at the start of the text, where notes left in place
    // would show.
    QCOMPARE(edit->toPlainText(), QStringLiteral("my own notes"));
    child<QPushButton>(window, "pushButton")->click();
    QVERIFY(edit->toPlainText().startsWith(QStringLiteral("【乾】者")));
}

void tst_Widget::freshWindowCastsByComputer()
{
    // A computer cast reseeds the C library's generator with the time since
    // the window was made plus 25 for the sixth line and draws twice; a
    // manual cast leaves the generator alone. So the draw that follows the
    // press tells the two apart, and checks the sixth seed too.
    Widget window;
    // Puts the generator in a known state. If the press did not reseed it, the next draw would be
    // the first one that follows this seed.
    std::srand(4242);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    child<QPushButton>(window, "pushButton")->click();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Drawn directly after the press, before anything below seeds the generator again.
    const int next = std::rand();

    const qint64 start = WidgetInspector::startMsecs(window);
    bool found = false;
    for (qint64 now = before; now <= after && !found; ++now) {
        std::srand(quint32(now - start + 25));
        if (std::rand() % 12 != 0)
            continue;
        std::rand();
        found = std::rand() == next;
    }
    QVERIFY2(found, "the generator was not left as the sixth line's seeding leaves it");
    // The lines of a computer cast are not known beforehand, so only the form of the key is
    // checked: six characters, each '@' or '*'.
    QVERIFY(QRegularExpression(QStringLiteral("^[@*]{6}$"))
                    .match(WidgetInspector::hexagramKey(window))
                    .hasMatch());
}

void tst_Widget::computerCastLeavesTossGroups()
{
    Widget window;
    // A mixed choice, unlike the all "○" of a new window, so that a cast which reset the groups
    // would be noticed.
    setTosses(window, QStringLiteral("*@*@@*"));
    MessageCapture capture;
    child<QPushButton>(window, "pushButton")->click();

    const QString key = WidgetInspector::hexagramKey(window);
    QVERIFY2(QRegularExpression(QStringLiteral("^[@*]{6}$")).match(key).hasMatch(),
             qPrintable(key));
    QCOMPARE(capture.messages.size(), 1);
    QCOMPARE(capture.messages.first().text, QLatin1Char('"') + key + QLatin1Char('"'));
    // The key differs from run to run, so the expected texts are looked up here with the key the
    // window kept. The first field is the title and the second the text; value() gives an empty
    // string where a field is absent.
    const QStringList fields = readIniValue(QStringLiteral(":/1.ini"), QStringLiteral("ini"), key)
                                       .split(QLatin1Char('|'));
    QCOMPARE(shownText(child(window, "groupBox_title")), fields.value(0));
    QCOMPARE(shownText(child(window, "plainTextEdit")), fields.value(1));
    // If the lookup found nothing, both sides above would be empty and equal, so the title must
    // hold something.
    QVERIFY(!fields.value(0).isEmpty());

    const QString tosses = QStringLiteral("*@*@@*");
    for (int toss = 0; toss < 6; ++toss) {
        const bool yin = tosses.at(toss) == QLatin1Char('*');
        QCOMPARE(child<QRadioButton>(window, YinButtons[toss])->isChecked(), yin);
        QCOMPARE(child<QRadioButton>(window, YangButtons[toss])->isChecked(), !yin);
    }
    QVERIFY(child<QRadioButton>(window, "radioButton_computer")->isChecked());
}

// The main() made here creates the application object before any test runs. Widgets need it, so
// the constants at the top of the file hold only texts and plain data.
QTEST_MAIN(tst_Widget)
#include "tst_widget.moc"
