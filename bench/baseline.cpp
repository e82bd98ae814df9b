// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up benchmark's baseline: the least a program can do that shows
// the same Chinese texts as the real window, all in one label, so that both
// load the same fonts.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral(
            "第一次 第二次 第三次 第四次 第五次 第六次 ○ × 电脑起卦 手动起卦 显示批语\n"
            "手动起卦：\n    用一枚一元人民币（硬币），随意向空中抛出，看其落地后是国徽面朝上，"
            "还是字面朝下。如果是国徽朝上，为阳爻，在纸上画○；如果是字面朝上，为阴爻，在纸上画×。"
            "这样连续抛出六次，或圈或叉从右到左画完六次为止，为一卦。"));
    label.setWordWrap(true);
    label.setWindowTitle(QStringLiteral("青萝卦师 v3.0 BY 松石客 QQ:" QINGLUO_CONTACT_DIGITS));
    label.resize(501, 281);
    label.show();
    return application.exec();
}
