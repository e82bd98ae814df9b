// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef FORMNAMES_H
#define FORMNAMES_H

#include <QString>

// Names and texts of the main window that several tests look for.
namespace FormNames {

// The "○" and "×" buttons of the six toss groups, first toss first.
constexpr const char *YangButtons[] = {"radioButton_a", "radioButton_b", "radioButton_c",
                                       "radioButton_d", "radioButton_e", "radioButton_f"};
constexpr const char *YinButtons[] = {"radioButton_2",  "radioButton_3", "radioButton_5",
                                      "radioButton_11", "radioButton_9", "radioButton_7"};

inline QString productTitle()
{
    return QStringLiteral("青萝卦师 v3.0 BY 松石客 QQ:" QINGLUO_CONTACT_DIGITS);
}

} // namespace FormNames

#endif // FORMNAMES_H
