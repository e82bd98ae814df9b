// SPDX-FileCopyrightText: 2026 松石客
// SPDX-License-Identifier: GPL-3.0-or-later

#ifndef WIDGETFORM_H
#define WIDGETFORM_H

#include "ui_widgetform.h"

// The main window's form. The layout lives in widgetform.ui so that it can be
// edited in Qt Designer; the form class keeps the name "Widget" there because
// uic takes the translation context of every text from it.
class WidgetForm : public Ui::Widget
{
public:
    void setupForm(QWidget *widget) { setupUi(widget); }
    void retranslateForm(QWidget *widget) { retranslateUi(widget); }
};

#endif // WIDGETFORM_H
