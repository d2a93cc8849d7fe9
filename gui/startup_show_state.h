#pragma once

// How the program was asked to show its first window. A launcher may hand
// the process a show request (a desktop shortcut set to "maximised", say);
// the first window honours it once, when it is first shown.

enum class StartupShow { Normal, Maximized, MinimizedNoActivate };

// The show requests a launcher can make, by their numbers on the platforms
// that have them. Only two of them change how the first window opens.
namespace ShowRequest {
inline constexpr int Maximized = 3;
inline constexpr int MinimizedNoActivate = 7;
inline constexpr int Default = 10;  // what a process gets when nobody asks
}  // namespace ShowRequest

// The state for `request`: Maximized for a request to show maximised,
// MinimizedNoActivate for one to start minimised without activation, Normal
// for every other request, however odd its number.
StartupShow startupShowFor(int request);

// The request this process was started with; ShowRequest::Default where the
// platform has no such thing (everywhere but Windows).
int startupShowRequest();
