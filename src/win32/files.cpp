// Shell folders, directories and the C runtime's file functions.
#include "win32/windows_api.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "os/files.h"
#include "win32/native.h"
#include "win32/shell32.h"

using win32::FromNative;
using win32::ToNative;
using win32::ToWide;

namespace os {

FolderPathResult SHGetFolderPath(int csidl, std::uint32_t flags) {
    wchar_t buffer[MAX_PATH] = {};
    FolderPathResult result;
    const auto getFolderPath = win32::Shell32().getFolderPath;
    result.hresult = getFolderPath ? getFolderPath(nullptr, csidl, nullptr, flags, buffer)
                                   : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    result.path = win32::FromWide(std::wstring_view(buffer, ::wcsnlen(buffer, MAX_PATH)));
    return result;
}

bool CreateDirectory(std::u16string_view path) {
    return ::CreateDirectoryW(ToWide(path).c_str(), nullptr) != FALSE;
}

std::uint32_t GetFileAttributes(std::u16string_view path) {
    return ::GetFileAttributesW(ToWide(path).c_str());
}

bool MoveFileEx(std::u16string_view from, std::u16string_view to, std::uint32_t flags) {
    return ::MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), flags) != FALSE;
}

bool DeleteFile(std::u16string_view path) {
    return ::DeleteFileW(ToWide(path).c_str()) != FALSE;
}

FileHandle FileOpen(std::u16string_view path, const char* mode) {
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return FromNative<FileHandle>(::_wfopen(ToWide(path).c_str(), wideMode.c_str()));
}

bool FileSeek(FileHandle file, std::int64_t offset, int origin) {
    return ::_fseeki64(ToNative<FILE*>(file), offset, origin) == 0;
}

std::int64_t FileTell(FileHandle file) {
    return ::_ftelli64(ToNative<FILE*>(file));
}

std::size_t FileRead(FileHandle file, std::span<std::uint8_t> buffer) {
    return std::fread(buffer.data(), 1, buffer.size(), ToNative<FILE*>(file));
}

std::size_t FileWrite(FileHandle file, std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), ToNative<FILE*>(file));
}

bool FileClose(FileHandle file) {
    return std::fclose(ToNative<FILE*>(file)) == 0;
}

}  // namespace os
