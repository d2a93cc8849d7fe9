#pragma once

// The designed layout of the main window as QtTest data: one row per
// control with the bounds it must have in the client area, measured in the
// application's font. Shared by the tests at every scale factor.

#include <QString>

class QWidget;
class TFQEL;

// Adds the columns "control" (QString) and "expected" (QRect) and one row per
// control to the current test's data table.
void addMainWindowLayoutRows();

// The control a "control" value names: a member by its object name, or with
// ":label" after an edit's name, that edit's label; null if there is none.
QWidget* layoutControl(const TFQEL* window, const QString& control);
