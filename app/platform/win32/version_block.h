#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// The version resource of an executable file: the fixed versions and the string tables.
class VersionBlock {
public:
    struct Translation {
        WORD language = 0;
        WORD codePage = 0;
    };

    // major, minor, patch, build
    using FixedVersion = std::array<unsigned, 4>;

    // Nothing when the file cannot be read or carries no version resource.
    static std::optional<VersionBlock> read(const std::wstring& path);

    // The languages and code pages of the string tables, as the block lists them.
    std::vector<Translation> translations() const;

    // A string of the block ("ProductVersion", "FileDescription", ...), looked up in each listed
    // string table in order, then in the US English table with the Western code page (040904e4).
    std::optional<std::wstring> string(const wchar_t* name) const;

    std::optional<FixedVersion> fixedFileVersion() const;
    std::optional<FixedVersion> fixedProductVersion() const;

private:
    explicit VersionBlock(std::vector<unsigned char> data);
    const VS_FIXEDFILEINFO* fixedInfo() const;

    std::vector<unsigned char> m_data;
};

// The full path of the running executable.
std::wstring ownExecutablePath();

// The ProductVersion string of the running executable's own version resource ("2.0.1+2");
// nothing when it has none.
std::optional<std::wstring> ownProductVersion();

} // namespace win32
