// e2e_driver's screen-reader commands: the popup's accessible tree, its default
// actions and its WinEvents as another process sees them through oleacc.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// One line per object: the client area (id 0), then each child, tab-separated:
// id, role, name, value, state words, and "left top width height" on the screen.
bool ReadAccessibleTree(HWND window, std::vector<std::wstring>& lines, std::wstring& error);

// accDoDefaultAction on the child with this name.
bool DoDefaultActionOf(HWND window, const std::wstring& name, std::wstring& error);

// Hooks `event` out of context for the window's process, writes "ready" to
// stdout once the hook is set, and waits up to `timeoutMs` for the event on one
// of the window's children; `line` is then the child's id, name and value as
// the event's object reads them.
bool WaitForWinEvent(HWND window, DWORD event, DWORD timeoutMs, std::wstring& line, std::wstring& error);
