// The registry: keys by root and path, typed values, access and the 64-bit view flag.
#include <algorithm>
#include <cstring>

#include "fake_os/fake_machine.h"
#include "os/registry.h"
#include "os/win_constants.h"

namespace {

using fake::detail::M;
using fake::detail::RegKeyNode;

constexpr std::uint32_t kCreateSubKey = 0x0004;
constexpr std::uint32_t kWriteAccess =
    os::KEY_SET_VALUE | kCreateSubKey | 0x00010000u /* DELETE */ | 0x00040000u /* WRITE_DAC */ |
    0x00080000u /* WRITE_OWNER */;

std::u16string KeyPath(std::u16string_view path) {
    std::u16string key = fake::detail::Fold(path);
    while (!key.empty() && key.back() == u'\\') key.pop_back();
    while (!key.empty() && key.front() == u'\\') key.erase(key.begin());
    return key;
}

RegKeyNode* FindKey(os::RegRoot root, const std::u16string& key) {
    auto& keys = M().keys;
    const auto it = keys.find({root, key});
    return it != keys.end() ? &it->second : nullptr;
}

// Creates the key and every missing parent.
RegKeyNode& MakeKey(os::RegRoot root, std::u16string_view path) {
    const std::u16string key = KeyPath(path);
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = key.find(u'\\', start);
        const std::u16string prefix = key.substr(0, slash);
        auto& node = M().keys[{root, prefix}];
        if (node.path.empty()) node.path = std::u16string(path.substr(0, prefix.size()));
        if (slash == std::u16string::npos) return node;
        start = slash + 1;
    }
}

bool WriteRefused(os::RegRoot root, const RegKeyNode& node) {
    return node.readOnly || (root == os::RegRoot::LocalMachine && !M().elevated);
}

std::int32_t Open(os::RegRoot root, std::u16string_view subKey, std::uint32_t access, bool create, os::RegKey& key) {
    const std::u16string path = KeyPath(subKey);
    RegKeyNode* node = FindKey(root, path);
    if (node == nullptr) {
        if (!create) return os::ERROR_FILE_NOT_FOUND;
        // Creating a key writes into its nearest existing parent.
        std::u16string parent = path;
        RegKeyNode* existing = nullptr;
        while (existing == nullptr) {
            const std::size_t slash = parent.rfind(u'\\');
            parent = slash == std::u16string::npos ? u"" : parent.substr(0, slash);
            existing = FindKey(root, parent);
            if (existing == nullptr && parent.empty()) existing = &MakeKey(root, u"");
        }
        if (existing->denied || WriteRefused(root, *existing)) return os::ERROR_ACCESS_DENIED;
        node = &MakeKey(root, subKey);
    }
    if (node->denied) return os::ERROR_ACCESS_DENIED;
    if ((access & kWriteAccess) != 0 && WriteRefused(root, *node)) return os::ERROR_ACCESS_DENIED;
    key = os::RegKey{fake::detail::Acquire(fake::HandleKind::RegKey)};
    M().openKeys[key.value] = {root, path, std::u16string(subKey), access};
    return os::ERROR_SUCCESS;
}

os::RegOpenResult OpenAndRecord(os::RegRoot root, std::u16string_view subKey, std::uint32_t access, bool create) {
    os::RegOpenResult result;
    result.status = Open(root, subKey, access, create, result.key);
    M().regOpens.push_back({create, root, std::u16string(subKey), access, (access & os::KEY_WOW64_64KEY) != 0,
                            result.status, result.key});
    return result;
}

// The open key behind a handle, or the error Windows gives.
const fake::detail::OpenRegKey* Resolve(os::RegKey key, const char* operation, std::int32_t& status) {
    if (!fake::detail::CheckUse(fake::HandleKind::RegKey, key.value, operation)) {
        status = fake::kErrorInvalidHandle;
        return nullptr;
    }
    const auto& open = M().openKeys.at(key.value);
    if (FindKey(open.root, open.key) == nullptr) {
        status = fake::kErrorKeyDeleted;
        return nullptr;
    }
    status = os::ERROR_SUCCESS;
    return &open;
}

std::vector<std::uint8_t> StringBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes((text.size() + 1) * 2, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return bytes;
}

template <class Number>
std::vector<std::uint8_t> NumberBytes(Number value) {
    std::vector<std::uint8_t> bytes(sizeof(Number));
    for (std::size_t i = 0; i < sizeof(Number); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

}  // namespace

namespace os {

RegOpenResult RegOpenKeyEx(RegRoot root, std::u16string_view subKey, std::uint32_t access) {
    return OpenAndRecord(root, subKey, access, false);
}

RegOpenResult RegCreateKeyEx(RegRoot root, std::u16string_view subKey, std::uint32_t, std::uint32_t access) {
    return OpenAndRecord(root, subKey, access, true);
}

RegQueryResult RegQueryValueEx(RegKey key, std::u16string_view valueName, std::uint32_t bufferBytes) {
    RegQueryResult result;
    const auto* open = Resolve(key, "RegQueryValueEx", result.status);
    if (open == nullptr) return result;
    if ((open->access & KEY_QUERY_VALUE) == 0) {
        result.status = ERROR_ACCESS_DENIED;
        return result;
    }
    const RegKeyNode* node = FindKey(open->root, open->key);
    const auto value = node->values.find(fake::detail::Fold(valueName));
    if (value == node->values.end()) {
        result.status = ERROR_FILE_NOT_FOUND;
        return result;
    }
    const auto& stored = value->second.value;
    result.type = stored.type;
    result.size = static_cast<std::uint32_t>(stored.bytes.size());
    if (bufferBytes == 0) {
        result.status = ERROR_SUCCESS;
    } else if (bufferBytes < result.size) {
        result.status = ERROR_MORE_DATA;
    } else {
        result.status = ERROR_SUCCESS;
        result.data = stored.bytes;
    }
    return result;
}

std::int32_t RegSetValueEx(RegKey key, std::u16string_view valueName, std::uint32_t type,
                           std::span<const std::uint8_t> data) {
    std::int32_t status = ERROR_SUCCESS;
    const auto* open = Resolve(key, "RegSetValueEx", status);
    std::u16string path = open != nullptr ? open->path : u"";
    if (open != nullptr && (open->access & KEY_SET_VALUE) == 0) status = ERROR_ACCESS_DENIED;
    if (status == ERROR_SUCCESS) {
        RegKeyNode* node = FindKey(open->root, open->key);
        node->values[fake::detail::Fold(valueName)] = {std::u16string(valueName),
                                                       {type, std::vector<std::uint8_t>(data.begin(), data.end())}};
    }
    M().regWrites.push_back({false, std::move(path), std::u16string(valueName), type,
                             std::vector<std::uint8_t>(data.begin(), data.end()), status});
    return status;
}

std::int32_t RegDeleteValue(RegKey key, std::u16string_view valueName) {
    std::int32_t status = ERROR_SUCCESS;
    const auto* open = Resolve(key, "RegDeleteValue", status);
    std::u16string path = open != nullptr ? open->path : u"";
    if (open != nullptr && (open->access & KEY_SET_VALUE) == 0) status = ERROR_ACCESS_DENIED;
    if (status == ERROR_SUCCESS) {
        RegKeyNode* node = FindKey(open->root, open->key);
        if (node->values.erase(fake::detail::Fold(valueName)) == 0) status = ERROR_FILE_NOT_FOUND;
    }
    M().regWrites.push_back({true, std::move(path), std::u16string(valueName), 0, {}, status});
    return status;
}

std::int32_t RegCloseKey(RegKey key) {
    if (!fake::detail::Release(fake::HandleKind::RegKey, key.value, "RegCloseKey")) return fake::kErrorInvalidHandle;
    M().openKeys.erase(key.value);
    return ERROR_SUCCESS;
}

}  // namespace os

namespace fake {

namespace detail {

void ResetRegistry(Machine&) {
    MakeKey(os::RegRoot::CurrentUser, u"");
    MakeKey(os::RegRoot::LocalMachine, u"");
    MakeKey(os::RegRoot::CurrentUser, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    MakeKey(os::RegRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ICM");
}

}  // namespace detail

void CreateRegKey(os::RegRoot root, std::u16string_view path) { MakeKey(root, path); }

void DeleteRegKey(os::RegRoot root, std::u16string_view path) {
    const std::u16string key = KeyPath(path);
    std::erase_if(M().keys, [&](const auto& entry) {
        const auto& [entryRoot, entryKey] = entry.first;
        return entryRoot == root && (entryKey == key || entryKey.starts_with(key + u"\\"));
    });
}

bool RegKeyExists(os::RegRoot root, std::u16string_view path) { return FindKey(root, KeyPath(path)) != nullptr; }

void SetRegValue(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t type,
                 std::vector<std::uint8_t> bytes) {
    MakeKey(root, path).values[detail::Fold(name)] = {std::u16string(name), {type, std::move(bytes)}};
}

void SetRegString(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::u16string_view text) {
    SetRegValue(root, path, name, os::REG_SZ, StringBytes(text));
}

void SetRegExpandString(os::RegRoot root, std::u16string_view path, std::u16string_view name,
                        std::u16string_view text) {
    SetRegValue(root, path, name, os::REG_EXPAND_SZ, StringBytes(text));
}

void SetRegDword(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t value) {
    SetRegValue(root, path, name, os::REG_DWORD, NumberBytes(value));
}

void SetRegQword(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::uint64_t value) {
    SetRegValue(root, path, name, os::REG_QWORD, NumberBytes(value));
}

void SetRegBinary(os::RegRoot root, std::u16string_view path, std::u16string_view name,
                  std::vector<std::uint8_t> bytes) {
    SetRegValue(root, path, name, os::REG_BINARY, std::move(bytes));
}

void DeleteRegValue(os::RegRoot root, std::u16string_view path, std::u16string_view name) {
    if (RegKeyNode* node = FindKey(root, KeyPath(path))) node->values.erase(detail::Fold(name));
}

std::optional<RegValueRecord> RegValue(os::RegRoot root, std::u16string_view path, std::u16string_view name) {
    const RegKeyNode* node = FindKey(root, KeyPath(path));
    if (node == nullptr) return std::nullopt;
    const auto it = node->values.find(detail::Fold(name));
    if (it == node->values.end()) return std::nullopt;
    return it->second.value;
}

std::optional<std::u16string> RegString(os::RegRoot root, std::u16string_view path, std::u16string_view name) {
    const auto value = RegValue(root, path, name);
    if (!value || (value->type != os::REG_SZ && value->type != os::REG_EXPAND_SZ)) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value->bytes.size(); i += 2) {
        const auto c = static_cast<char16_t>(value->bytes[i] | (value->bytes[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

std::optional<std::uint32_t> RegDword(os::RegRoot root, std::u16string_view path, std::u16string_view name) {
    const auto value = RegValue(root, path, name);
    if (!value || value->type != os::REG_DWORD || value->bytes.size() != 4) return std::nullopt;
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < 4; ++i) number |= static_cast<std::uint32_t>(value->bytes[i]) << (8 * i);
    return number;
}

void SetElevated(bool elevated) { M().elevated = elevated; }
void DenyKey(os::RegRoot root, std::u16string_view path) { MakeKey(root, path).denied = true; }
void MakeKeyReadOnly(os::RegRoot root, std::u16string_view path) { MakeKey(root, path).readOnly = true; }

const std::vector<RegOpenRecord>& RegOpens() { return M().regOpens; }
bool LastOpenUsed64BitView() { return !M().regOpens.empty() && M().regOpens.back().used64BitView; }
const std::vector<RegWriteRecord>& RegWrites() { return M().regWrites; }

}  // namespace fake
