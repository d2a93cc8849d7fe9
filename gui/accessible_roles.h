#pragma once

// The roles under which assistive tools meet this layer's plain widgets.
// Qt gives a widget of a class it does not know the role of a filler, which
// a screen reader passes over; here a form is a frame named by its caption
// and a status bar a status bar.

// Installs, once per process, the factory that gives TForm and TStatusBar
// their roles. Later calls do nothing.
void installAccessibleRoles();
