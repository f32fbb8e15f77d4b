// Folders and files in memory, shell folders, and the CRT file functions.
#include <algorithm>
#include <cstring>

#include "fake_os/fake_machine.h"
#include "os/files.h"
#include "os/win_constants.h"

namespace {

using fake::detail::FileNode;
using fake::detail::M;
using fake::detail::PathKey;

constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);

bool Marked(const std::set<std::u16string>& marks, const std::u16string& key) { return marks.count(key) != 0; }

std::shared_ptr<FileNode>& MakeNode(const std::u16string& key, bool directory) {
    auto& node = M().files[key];
    if (!node) node = std::make_shared<FileNode>();
    node->directory = directory;
    return node;
}

void MakeFolders(const std::u16string& key) {
    if (key.empty() || fake::detail::FolderExists(key)) return;
    MakeFolders(fake::detail::ParentKey(key));
    MakeNode(key, true);
}

std::string HostPath(std::u16string_view path) {
    std::string host = fake::ToUtf8(path);
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

os::FileHandle OpenHost(std::u16string_view path, const char* mode) {
    std::FILE* file = std::fopen(HostPath(path).c_str(), mode);
    if (file == nullptr) return {};
    const os::FileHandle handle{fake::detail::Acquire(fake::HandleKind::File)};
    fake::detail::OpenFile open;
    open.host = file;
    M().openFiles.emplace(handle.value, std::move(open));
    return handle;
}

fake::detail::OpenFile* Resolve(os::FileHandle file, const char* operation) {
    if (!fake::detail::CheckUse(fake::HandleKind::File, file.value, operation)) return nullptr;
    return &M().openFiles.at(file.value);
}

}  // namespace

namespace fake::detail {

std::shared_ptr<FileNode> FindNode(std::u16string_view path) {
    const auto it = M().files.find(PathKey(path));
    return it != M().files.end() ? it->second : nullptr;
}

// A bare name (no folder) lives in the current folder, which always exists.
bool FolderExists(const std::u16string& key) {
    if (key.empty()) return true;
    const auto it = M().files.find(key);
    return it != M().files.end() && it->second->directory;
}

void ResetFiles(Machine& machine) {
    MakeFolders(PathKey(machine.appData));
    const std::u16string exe = PathKey(machine.executablePath);
    MakeFolders(ParentKey(exe));
    MakeNode(exe, false)->bytes = {'M', 'Z'};
}

}  // namespace fake::detail

namespace os {

FolderPathResult SHGetFolderPath(int csidl, std::uint32_t) {
    const auto& m = M();
    if (m.appDataResult != 0) return {m.appDataResult, u""};
    if (csidl != CSIDL_APPDATA) return {kInvalidArg, u""};
    return {S_OK, m.appData};
}

bool CreateDirectory(std::u16string_view path) {
    auto& m = M();
    m.createDirectoryCalls.emplace_back(path);
    const std::u16string key = PathKey(path);
    if (key.empty() || Marked(m.refusedDirectories, key) || m.files.count(key) != 0) return false;
    if (!fake::detail::FolderExists(fake::detail::ParentKey(key))) return false;
    MakeNode(key, true);
    return true;
}

std::uint32_t GetFileAttributes(std::u16string_view path) {
    const auto node = fake::detail::FindNode(path);
    if (!node) return INVALID_FILE_ATTRIBUTES;
    return node->directory ? 0x10u : 0x20u;
}

FileHandle FileOpen(std::u16string_view path, const char* mode) {
    auto& m = M();
    if (m.hostFiles) return OpenHost(path, mode);
    const std::string_view modeText(mode != nullptr ? mode : "");
    const bool plus = modeText.find('+') != std::string_view::npos;
    const char kind = modeText.empty() ? '?' : modeText.front();
    if (kind != 'r' && kind != 'w' && kind != 'a') {
        fake::detail::RecordBadUse(fake::HandleKind::File, 0, "FileOpen", "unknown mode");
        return {};
    }
    const std::u16string key = PathKey(path);
    const bool writing = kind != 'r' || plus;
    if (key.empty() || Marked(m.refusedOpens, key) || (writing && Marked(m.unwritable, key))) return {};
    auto existing = m.files.find(key);
    if (existing != m.files.end() && existing->second->directory) return {};
    if (kind == 'r' && existing == m.files.end()) return {};
    if (existing == m.files.end()) {
        if (!fake::detail::FolderExists(fake::detail::ParentKey(key))) return {};
        MakeNode(key, false);
        existing = m.files.find(key);
    }
    fake::detail::OpenFile open;
    open.node = existing->second;
    open.key = key;
    open.read = kind == 'r' || plus;
    open.write = writing;
    open.append = kind == 'a';
    if (kind == 'w') open.node->bytes.clear();
    const FileHandle handle{fake::detail::Acquire(fake::HandleKind::File)};
    m.openFiles.emplace(handle.value, std::move(open));
    return handle;
}

bool FileSeek(FileHandle file, std::int64_t offset, int origin) {
    auto* open = Resolve(file, "FileSeek");
    if (open == nullptr) return false;
    if (open->host != nullptr) return std::fseek(open->host, static_cast<long>(offset), origin) == 0;
    std::int64_t base = 0;
    if (origin == 1) base = open->position;
    else if (origin == SEEK_ORIGIN_END) base = static_cast<std::int64_t>(open->node->bytes.size());
    else if (origin != SEEK_ORIGIN_SET) return false;
    if (base + offset < 0) return false;
    open->position = base + offset;
    return true;
}

std::int64_t FileTell(FileHandle file) {
    auto* open = Resolve(file, "FileTell");
    if (open == nullptr) return -1;
    if (open->host != nullptr) return std::ftell(open->host);
    return open->position;
}

std::size_t FileRead(FileHandle file, std::span<std::uint8_t> buffer) {
    auto* open = Resolve(file, "FileRead");
    if (open == nullptr) return 0;
    if (open->host != nullptr) return std::fread(buffer.data(), 1, buffer.size(), open->host);
    if (!open->read) return 0;
    const auto& bytes = open->node->bytes;
    const auto position = static_cast<std::size_t>(open->position);
    if (position >= bytes.size()) return 0;
    std::size_t count = std::min(buffer.size(), bytes.size() - position);
    if (const auto cut = M().shortReads.find(open->key); cut != M().shortReads.end()) count = std::min(count, cut->second);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position), count, buffer.begin());
    open->position += static_cast<std::int64_t>(count);
    return count;
}

std::size_t FileWrite(FileHandle file, std::span<const std::uint8_t> bytes) {
    auto* open = Resolve(file, "FileWrite");
    if (open == nullptr) return 0;
    if (open->host != nullptr) return std::fwrite(bytes.data(), 1, bytes.size(), open->host);
    if (!open->write || Marked(M().failingWrites, open->key)) return 0;
    auto& stored = open->node->bytes;
    if (open->append) open->position = static_cast<std::int64_t>(stored.size());
    const auto position = static_cast<std::size_t>(open->position);
    if (stored.size() < position + bytes.size()) stored.resize(position + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), stored.begin() + static_cast<std::ptrdiff_t>(position));
    open->position += static_cast<std::int64_t>(bytes.size());
    return bytes.size();
}

bool FileClose(FileHandle file) {
    if (!fake::detail::Release(fake::HandleKind::File, file.value, "FileClose")) return false;
    auto& openFiles = M().openFiles;
    const auto it = openFiles.find(file.value);
    bool ok = true;
    if (it->second.host != nullptr) ok = std::fclose(it->second.host) == 0;
    openFiles.erase(it);
    return ok;
}

}  // namespace os

namespace fake {

void WriteFile(std::u16string_view path, std::string_view bytes) {
    WriteFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& bytes) {
    const std::u16string key = PathKey(path);
    MakeFolders(detail::ParentKey(key));
    MakeNode(key, false)->bytes = bytes;
}

std::string ReadFile(std::u16string_view path) {
    const auto node = detail::FindNode(path);
    if (!node || node->directory) return {};
    return std::string(node->bytes.begin(), node->bytes.end());
}

bool FileExists(std::u16string_view path) {
    const auto node = detail::FindNode(path);
    return node && !node->directory;
}

bool DirectoryExists(std::u16string_view path) { return detail::FolderExists(PathKey(path)); }

void MakeDirectory(std::u16string_view path) { MakeFolders(PathKey(path)); }

void RemovePath(std::u16string_view path) {
    const std::u16string key = PathKey(path);
    std::erase_if(M().files, [&key](const auto& entry) {
        return entry.first == key || entry.first.starts_with(key + u"\\");
    });
}

void RefuseDirectory(std::u16string_view path) { M().refusedDirectories.insert(PathKey(path)); }
void RefuseFileOpen(std::u16string_view path) { M().refusedOpens.insert(PathKey(path)); }
void MakeUnwritable(std::u16string_view path) { M().unwritable.insert(PathKey(path)); }
void FailFileWrites(std::u16string_view path) { M().failingWrites.insert(PathKey(path)); }

void ShortenReads(std::u16string_view path, std::size_t maxBytes) { M().shortReads[PathKey(path)] = maxBytes; }

void SetAppDataFolder(std::u16string_view path, bool create) {
    M().appData = path;
    M().appDataResult = 0;
    if (create) MakeFolders(PathKey(path));
}

void FailAppDataFolder(std::int32_t hresult) { M().appDataResult = hresult; }
std::vector<std::u16string> CreateDirectoryCalls() { return M().createDirectoryCalls; }
void UseHostFiles(bool host) { M().hostFiles = host; }

}  // namespace fake
