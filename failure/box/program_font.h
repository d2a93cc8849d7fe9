#pragma once

// The one font of everything the program shows: DejaVu Sans at 8 points, a
// line of 13 pixels and characters 11 pixels high at 96 dots per inch, in
// which every layout of the window is measured. The window and the report
// boxes use it, in pbroj as in its crash-report tool, whatever fonts the
// desktop sets for lists, headers or message boxes.
//
// On Windows the font travels with the program: DejaVuSans.ttf lies beside
// the executable and is made known to Qt for this process only, so that the
// texts have their designed sizes on a machine that never had the font.

#include <QFont>

// The font itself.
QFont programFont();

// Makes programFont() the font of every widget of the application object
// just made (on Windows after adding the fonts beside the executable; a
// missing file changes nothing). Qt gives some classes a font of the
// desktop's own (Windows' headers, lists and message boxes) and renews
// those whenever a style is set, so this comes after the style.
void useProgramFont();
