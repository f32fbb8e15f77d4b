#pragma once
// What screen readers are told as it happens (NotifyWinEvent on the client
// area's children): the keyboard focus moving, a slider's value, VEIL or a
// row switching, the status strip's text, a control appearing or going, the
// page changing. Every change of the popup ends in the repaint step, which
// compares what screen readers were last told with what the page shows now,
// so a change by a hotkey, a preset, the schedule or anything else is told
// without that code knowing of screen readers. Nothing is told while the popup
// is hidden.
namespace app {

// The repaint step's part.
void AnnounceChanges();
// A showing of the popup: what it shows now is what screen readers know, and
// the focus is told.
void StartAnnouncing();

}  // namespace app
