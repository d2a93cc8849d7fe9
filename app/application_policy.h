#pragma once

// What the program asks of Qt before anything is built: its name, the style,
// the one font of every text (program_font.h), no pixmap cache, and the
// accessible interfaces of its form, status bar, grids and wait message.

// Applies all of it to the application object just made. Called once by
// main() right after the application object, before MAIN; a test that
// builds the program's window calls it likewise.
void applyApplicationPolicy();
