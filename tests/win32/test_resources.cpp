#include "app/platform/win32/version_block.h"
#include "host/win32/program_icon.h"
#include "host/win32/resource_ids.h"

#include "check.h"

// This program carries the same resource script as stampdesk.exe (icon, manifest, version block),
// compiled by windres, and reads it back from its own file, as the version query does.

namespace {

std::optional<win32::VersionBlock> ownBlock() {
    return win32::VersionBlock::read(win32::ownExecutablePath());
}

// A missing string becomes a text of its own, so the report can tell it from one that is present
// but empty.
std::string utf8(const std::optional<std::wstring>& text) {
    return text ? win32::ToUtf8(text->c_str()) : std::string("(none)");
}

} // namespace

CASE(productVersionGivesTheInstalledVersion) {
    const std::string productVersion = utf8(win32::ownProductVersion());
    CHECK_EQ(productVersion, std::string(STAMPDESK_PRODUCT_VERSION));
    // The installed version shown and compared is the part before the first "+".
    CHECK_EQ(productVersion.substr(0, productVersion.find('+')), std::string(STAMPDESK_INSTALLED_VERSION));
}

CASE(versionStrings) {
    const std::optional<win32::VersionBlock> block = ownBlock();
    CHECK(block.has_value());
    // The check above only records the failure; without this return the code below would
    // dereference an empty optional.
    if (!block) {
        return;
    }
    struct Row {
        const wchar_t* name;
        std::string expected;
    };
    const Row rows[] = {
        {L"FileVersion", STAMPDESK_PRODUCT_VERSION},
        {L"ProductVersion", STAMPDESK_PRODUCT_VERSION},
        {L"FileDescription", "stampdesk"},
        {L"InternalName", "stampdesk"},
        {L"ProductName", "stampdesk"},
        {L"OriginalFilename", "stampdesk.exe"},
        {L"CompanyName", "MAPLEROAST"},
        {L"LegalCopyright", "Copyright (C) MAPLEROAST"},
    };
    for (const Row& row : rows) {
        CHECK_ROW_EQ(win32::ToUtf8(row.name), utf8(block->string(row.name)), row.expected);
    }
    // A name that the block does not contain must give no value, not an empty string.
    CHECK_EQ(utf8(block->string(L"NoSuchString")), std::string("(none)"));
}

CASE(versionLanguageAndFixedVersions) {
    const std::optional<win32::VersionBlock> block = ownBlock();
    CHECK(block.has_value());
    if (!block) {
        return;
    }
    const std::vector<win32::VersionBlock::Translation> translations = block->translations();
    CHECK_EQ(translations.size(), size_t{1});
    // Guards the index, since the size check above does not end the case.
    if (!translations.empty()) {
        // 0x0409 is US English and 1252 the Western European Windows code page. Version strings
        // are stored under this pair, so a lookup has to use the same one.
        CHECK_EQ(translations[0].language, WORD{0x0409});
        CHECK_EQ(translations[0].codePage, WORD{1252});
    }
    using FixedVersion = win32::VersionBlock::FixedVersion;
    const FixedVersion expected{STAMPDESK_FIXED_VERSION};
    // A missing version falls back to a default value, so it shows up as a failed comparison
    // instead of an access to an empty optional.
    CHECK_EQ(block->fixedFileVersion().value_or(FixedVersion{}), expected);
    CHECK_EQ(block->fixedProductVersion().value_or(FixedVersion{}), expected);
}

CASE(iconGroupHoldsOne48PixelImageWithAlpha) {
#pragma pack(push, 2)
    // These structures lie directly over the resource bytes, so their layout has to match exactly.
    // Packed to 2 bytes, the header takes 6 bytes and an entry 14; with the usual alignment the
    // entry would grow to 16.
    struct GroupHeader {
        WORD reserved;
        WORD type;
        WORD count;
    };
    struct GroupEntry {
        BYTE width;
        BYTE height;
        BYTE colourCount;
        BYTE reserved;
        WORD planes;
        WORD bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    // The null module stands for the running program's own file.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(STAMPDESK_ICON_ID), RT_GROUP_ICON);
    CHECK(found != nullptr);
    if (found == nullptr) {
        return;
    }
    // The memory belongs to the loaded module, so it is neither unlocked nor freed here.
    const auto* header = static_cast<const GroupHeader*>(LockResource(LoadResource(nullptr, found)));
    // Type 1 marks an icon; a cursor group has the same header with type 2.
    CHECK_EQ(header->type, WORD{1});
    CHECK_EQ(header->count, WORD{1});
    // The entries follow the header without a gap, so the first one starts at offset 6.
    const auto* entry = reinterpret_cast<const GroupEntry*>(header + 1);
    // BYTE is a character type and would be printed as a letter in a failure report; as int it
    // shows its number.
    CHECK_EQ(int{entry->width}, 48);
    CHECK_EQ(int{entry->height}, 48);
    CHECK_EQ(entry->bitCount, WORD{32});

    const HICON icon = win32::loadProgramIcon(48);
    CHECK(icon != nullptr);
    ICONINFO info{};
    // GetIconInfo creates two new bitmaps, the colours and the mask, and the caller has to delete
    // both.
    if (icon != nullptr && GetIconInfo(icon, &info)) {
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        CHECK_EQ(colour.bmWidth, LONG{48});
        CHECK_EQ(colour.bmHeight, LONG{48});
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

CASE(manifestAsksForPerMonitorDpiAndNoElevation) {
    // Resource type 24 (RT_MANIFEST), identifier 1: the manifest the loader applies to the process.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    CHECK(found != nullptr);
    if (found == nullptr) {
        return;
    }
    // The resource does not have to end in a zero byte, so its length is passed explicitly.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(nullptr, found))),
                               SizeofResource(nullptr, found));
    // Plain pieces of text are searched for, with no XML parsing, so quotes and brackets have to
    // match too. With its brackets, >PerMonitorV2< fits only an element that holds this one value
    // and not a list. The level asInvoker starts the program with the rights of whoever launched
    // it, without an elevation prompt.
    const char* const expected[] = {
        "level=\"asInvoker\"",
        "uiAccess=\"false\"",
        ">PerMonitorV2<",
        ">UTF-8</activeCodePage>",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
    };
    for (const char* text : expected) {
        CHECK_ROW_EQ(text, manifest.find(text) != std::string::npos, true);
    }
}

CHECK_MAIN()
