#pragma once
// Shell folders, directories and the C runtime's file functions.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "os/types.h"

namespace os {

struct FolderPathResult {
    std::int32_t hresult = 0;
    std::u16string path;
};
FolderPathResult SHGetFolderPath(int csidl, std::uint32_t flags);
bool CreateDirectory(std::u16string_view path);
std::uint32_t GetFileAttributes(std::u16string_view path);
// MoveFileExW (MOVEFILE_* flags) and DeleteFileW.
bool MoveFileEx(std::u16string_view from, std::u16string_view to, std::uint32_t flags);
bool DeleteFile(std::u16string_view path);

// _wfopen / fseek / ftell / fread / fwrite / fclose. Modes are the CRT's ("rb", "ab", "wb").
FileHandle FileOpen(std::u16string_view path, const char* mode);
bool FileSeek(FileHandle file, std::int64_t offset, int origin);
std::int64_t FileTell(FileHandle file);
std::size_t FileRead(FileHandle file, std::span<std::uint8_t> buffer);
std::size_t FileWrite(FileHandle file, std::span<const std::uint8_t> bytes);
bool FileClose(FileHandle file);

}  // namespace os
