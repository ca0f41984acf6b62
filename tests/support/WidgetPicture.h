#pragma once

#include <QString>

class QWidget;

// Renders the widget as a user sees it (QWidget::grab) into "<build folder>/pictures/<name>.png", so people
// can look at what the tests drove. Returns the file's path; fails the test program when it cannot write.
QString SaveWidgetPicture(QWidget* widget, const QString& name);
