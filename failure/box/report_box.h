#pragma once

// The report box: a failure's text in a message box that has no owner,
// stays on top of every window and waits for the user's OK. Where no box can
// be shown by Qt, Windows' own message box shows it, and elsewhere the text
// goes to standard error, so that no failure passes unseen.

#include <string_view>

enum class ReportBoxKind {
  Error,            // title "Error", the error icon, one OK button
  ProtectionFault,  // title "Error de Protección General", no icon, one OK button
};

// Shows `text` (single-byte, Windows-1252), in the program's font, and
// returns once the user has confirmed the box. A text that is exactly one
// line break shows nothing. Without a QApplication that can show windows,
// Windows shows the text in a message box of its own with the same title,
// icon and button, and elsewhere it goes unchanged to standard error.
void showReportBox(std::string_view text, ReportBoxKind kind = ReportBoxKind::Error);

// True when a QApplication is fully set up and not closing down, so boxes can be
// shown.
bool reportBoxesCanBeShown();

// Writes `text` unchanged to standard error, whole, and nothing else; for a
// report whose box cannot be shown.
void showReportOnStandardError(std::string_view text);
