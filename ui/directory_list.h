#pragma once

// The list view of the main window, sgSpisak, as the window builds it: a
// TStringGrid with its bounds, captions, row selection, scroll bars, column
// widths and no search box. The grid tests build it the same way.

class QWidget;
class TStringGrid;

// A new list view owned by `owner`, with all its settings and its object
// name; no items bound and no header-click handler yet.
TStringGrid* createDirectoryList(QWidget* owner);
