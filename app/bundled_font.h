#pragma once

// The layout's font travels with the program on Windows: DejaVu Sans lies
// beside the executable, as DejaVuSans.ttf, and is made known to Qt for this
// process only, so that the window has its designed sizes on a machine that
// never had the font installed.

// Adds the fonts beside the executable to the application's fonts. Needs the
// application object; a missing file changes nothing.
void loadBundledFonts();
