#include "app/platform/win32/version_block.h"

#include <winver.h>

#include <cwchar>

namespace win32 {

VersionBlock::VersionBlock(std::vector<unsigned char> data)
    : m_data(std::move(data)) {}

std::optional<VersionBlock> VersionBlock::read(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) {
        return std::nullopt;
    }
    return VersionBlock(std::move(data));
}

std::vector<VersionBlock::Translation> VersionBlock::translations() const {
    // VerQueryValueW takes a non-const block, although it only reads it.
    void* block = const_cast<unsigned char*>(m_data.data());
    void* value = nullptr;
    UINT bytes = 0;
    std::vector<Translation> result;
    if (!VerQueryValueW(block, L"\\VarFileInfo\\Translation", &value, &bytes) || value == nullptr) {
        return result;
    }
    const auto* words = static_cast<const WORD*>(value);
    for (UINT i = 0; i + 1 < bytes / sizeof(WORD); i += 2) {
        result.push_back({words[i], words[i + 1]});
    }
    return result;
}

std::optional<std::wstring> VersionBlock::string(const wchar_t* name) const {
    std::vector<Translation> tables = translations();
    // What our resource script declares, should the list be missing.
    tables.push_back({0x0409, 1252});

    void* block = const_cast<unsigned char*>(m_data.data());
    for (const Translation& table : tables) {
        wchar_t subBlock[128];
        swprintf(subBlock, sizeof(subBlock) / sizeof(subBlock[0]), L"\\StringFileInfo\\%04x%04x\\%ls",
                 table.language, table.codePage, name);
        void* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(block, subBlock, &value, &length) && value != nullptr && length > 0) {
            const auto* text = static_cast<const wchar_t*>(value);
            // The length counts the terminator, which some resource compilers leave out.
            return std::wstring(text, wcsnlen(text, length));
        }
    }
    return std::nullopt;
}

const VS_FIXEDFILEINFO* VersionBlock::fixedInfo() const {
    void* block = const_cast<unsigned char*>(m_data.data());
    void* value = nullptr;
    UINT bytes = 0;
    if (!VerQueryValueW(block, L"\\", &value, &bytes) || value == nullptr ||
        bytes < sizeof(VS_FIXEDFILEINFO)) {
        return nullptr;
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    return info->dwSignature == VS_FFI_SIGNATURE ? info : nullptr;
}

namespace {

VersionBlock::FixedVersion fixedVersion(DWORD mostSignificant, DWORD leastSignificant) {
    return {HIWORD(mostSignificant), LOWORD(mostSignificant), HIWORD(leastSignificant),
            LOWORD(leastSignificant)};
}

} // namespace

std::optional<VersionBlock::FixedVersion> VersionBlock::fixedFileVersion() const {
    const VS_FIXEDFILEINFO* info = fixedInfo();
    if (info == nullptr) {
        return std::nullopt;
    }
    return fixedVersion(info->dwFileVersionMS, info->dwFileVersionLS);
}

std::optional<VersionBlock::FixedVersion> VersionBlock::fixedProductVersion() const {
    const VS_FIXEDFILEINFO* info = fixedInfo();
    if (info == nullptr) {
        return std::nullopt;
    }
    return fixedVersion(info->dwProductVersionMS, info->dwProductVersionLS);
}

std::wstring ownExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A path that filled the buffer was cut short: try again with more room.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::wstring> ownProductVersion() {
    const std::wstring path = ownExecutablePath();
    if (path.empty()) {
        return std::nullopt;
    }
    const std::optional<VersionBlock> block = VersionBlock::read(path);
    if (!block) {
        return std::nullopt;
    }
    return block->string(L"ProductVersion");
}

} // namespace win32
