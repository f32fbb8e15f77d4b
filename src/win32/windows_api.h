#pragma once
// The one way src/win32 takes in the Windows SDK.
//
// The SDK spells most API names as macros (RegisterClass -> RegisterClassW) and
// the port deliberately uses the plain names for its own functions, so every
// macro that would rename a port function is dropped here and the W forms are
// called by their full names. Do not include os/win_constants.h after this
// header: its constants share their names with SDK macros.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>

// The Monitor Configuration API's types and constants only (PHYSICAL_MONITOR,
// MC_CAPS_*): dxva2.dll is loaded at run time, never linked.
#include <highlevelmonitorconfigurationapi.h>
#include <physicalmonitorenumerationapi.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wbemidl.h>

#undef AppendMenu
#undef CreateDirectory
#undef CreateEvent
#undef CreateFont
#undef CreateMutex
#undef CreateWindowEx
#undef DefWindowProc
#undef DeleteFile
#undef DispatchMessage
#undef DrawText
#undef EnumDisplayDevices
#undef EnumDisplaySettings
#undef FindWindow
#undef FindWindowEx
#undef GetClassName
#undef GetFileAttributes
#undef GetGeoInfo
#undef GetMessage
#undef GetMonitorInfo
#undef GetTextExtentPoint32
#undef GetModuleFileName
#undef GetModuleHandle
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef LoadIcon
#undef LoadCursor
#undef LoadLibrary
#undef LoadLibraryEx
#undef MessageBox
#undef MoveFileEx
#undef PostMessage
#undef QueryFullProcessImageName
#undef RegCreateKeyEx
#undef RegDeleteValue
#undef RegOpenKeyEx
#undef RegQueryValueEx
#undef RegSetValueEx
#undef RegisterClass
#undef RegisterWindowMessage
#undef SHGetFolderPath
#undef ShellExecute
#undef WritePrivateProfileString
