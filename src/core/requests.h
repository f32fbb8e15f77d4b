#pragma once
// What a subsystem asks of the application without reaching up into it. Each
// request is declared here and carried out by the window procedure
// (app/window_proc.cpp), much as the port is declared in os/ and carried out
// elsewhere: the subsystems see only these declarations, so every include still
// points down.

namespace core {

// The repaint step: invalidate the popup without erasing, then refresh the tray
// icon. It runs at once, in the caller's order of effects.
void RequestRepaint();

// The deferred save: TIMER_SAVE restarts, so the settings are written 500 ms
// after the last request (or at once when the window goes away or the session ends).
void RequestDeferredSave();

// The settings page's COPY button: the support report onto the clipboard and
// the COPIED look.
void RequestSupportCopy();

// Esc on the popup: it hides, as a click elsewhere hides it.
void RequestHidePopup();

// The hotkeys' settings changed: the registrations follow them at once.
void RequestHotkeyRegistration();

}  // namespace core
