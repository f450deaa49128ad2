# Sourced by scripts/windows-sdk: where the sources of the Windows libraries come from. Uses $sources
# (the download folder), $work (the build tree) and $third_party (the upstream tarball folder, or
# nothing).

# A private apt configuration with a deb-src entry beside the machine's own Debian archive; the
# machine's own apt configuration is not touched. apt checks what it downloads against the archive's
# signed index.
apt_dir="$sources/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
archive_uri="$(
    { grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' || true
      grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk '{print $2}' || true
    } | grep -v -e security -e '^$' | head -1 || true
)"
fetch_with_apt() {
    local package="$1"
    [ -n "$archive_uri" ] || return 1
    if [ ! -f "$apt_dir/sources.list" ]; then
        printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s bookworm main\n' \
            "$archive_uri" >"$apt_dir/sources.list"
    fi
    local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
        -o "APT::Sandbox::User=root")
    if [ ! -f "$apt_dir/lists/.updated" ]; then
        apt-get "${apt_options[@]}" update -qq >/dev/null 2>&1 && touch "$apt_dir/lists/.updated" || return 1
    fi
    (cd "$sources" && apt-get "${apt_options[@]}" source --download-only -qq "$package") >/dev/null 2>&1
}

# Unpacks a Debian source package (with Debian's patches applied) into $work/<name>; dpkg-source
# checks the files against the checksums of the .dsc.
unpack_debian_source() {
    local package="$1" version="$2" name="$3" dsc
    [ -f "$work/$name/CMakeLists.txt" ] && return 0
    dsc="$(ls "$sources"/"${package}"_"${version}"*.dsc 2>/dev/null | head -1)"
    [ -n "$dsc" ] || return 1
    rm -rf "$work/$name"
    dpkg-source -x "$dsc" "$work/$name" >"$work/$name.unpack.log" 2>&1
}

# Whether a file's SHA-256 is the one pinned for the library.
has_pinned_sha256() {
    local name="$1" file="$2"
    [ "$(sha256sum "$file" | cut -d' ' -f1)" = "${windows_sdk_upstream_sha256[$name]}" ]
}

unpack_tarball() {
    local name="$1" tarball="$2" origin="$3"
    rm -rf "$work/$name" && mkdir -p "$work/$name"
    tar -xzf "$tarball" -C "$work/$name" --strip-components=1
    echo "$origin" >"$work/$name/.origin"
}

# Puts the source of a library into $work/<name>, from the first of the three places that has it,
# and says which; stops with all three named when none has.
fetch_source() {
    local package="$1" version="$2" name="$1"
    local tarball="${windows_sdk_upstream_tarball[$name]}" url="${windows_sdk_upstream_url[$name]}"
    local tried=()
    if [ -f "$work/$name/.origin" ]; then
        stage "$name: $(cat "$work/$name/.origin") (unpacked before)"
        return
    fi

    # 1. Debian's source package.
    if { ls "$sources"/"${package}"_"${version}"*.dsc >/dev/null 2>&1 &&
        ls "$sources"/"${package}"_"${version}"*.orig.tar.* >/dev/null 2>&1; } || fetch_with_apt "$package"; then
        if unpack_debian_source "$package" "$version" "$name"; then
            echo "Debian's source package $package $version" >"$work/$name/.origin"
            stage "$name: $(cat "$work/$name/.origin")"
            return
        fi
        tried+=("Debian's source package: it did not unpack (see $work/$name.unpack.log)")
    else
        tried+=("Debian's source package: apt-get source $package could not fetch it")
    fi

    # 2. The upstream release in the third-party folder.
    if [ -z "$third_party" ]; then
        tried+=("STAMPDESK_THIRD_PARTY_DIR: not set, and no ../shared/third_party beside the repository")
    elif [ ! -f "$third_party/$tarball" ]; then
        tried+=("$third_party/$tarball: not there")
    elif ! has_pinned_sha256 "$name" "$third_party/$tarball"; then
        tried+=("$third_party/$tarball: its SHA-256 is not the pinned ${windows_sdk_upstream_sha256[$name]}")
    else
        unpack_tarball "$name" "$third_party/$tarball" \
            "the upstream release $third_party/$tarball (Debian's archive did not serve $package's source)"
        stage "$name: $(cat "$work/$name/.origin")"
        return
    fi

    # 3. The pinned upstream release, downloaded once into the sources folder.
    local downloaded="$sources/upstream/$tarball"
    mkdir -p "$sources/upstream"
    if [ ! -f "$downloaded" ]; then
        stage "$name: downloading $url"
        if curl -fsSL --connect-timeout 20 --max-time 300 -o "$downloaded.part" "$url" 2>"$downloaded.log"; then
            mv "$downloaded.part" "$downloaded"
        else
            tried+=("$url: the download failed ($(tr '\n' ' ' <"$downloaded.log"))")
            rm -f "$downloaded.part"
        fi
    fi
    if [ -f "$downloaded" ]; then
        if has_pinned_sha256 "$name" "$downloaded"; then
            unpack_tarball "$name" "$downloaded" "the upstream release $url, SHA-256 checked"
            stage "$name: $(cat "$work/$name/.origin")"
            return
        fi
        tried+=("$url: the download's SHA-256 is not the pinned ${windows_sdk_upstream_sha256[$name]}; removed")
        rm -f "$downloaded"
    fi

    {
        echo "windows-sdk: no source of $package $version could be used. Tried, in order:"
        local i
        for i in "${!tried[@]}"; do
            echo "  $((i + 1)). ${tried[$i]}"
        done
        echo "Offline, put the upstream release $tarball (SHA-256 ${windows_sdk_upstream_sha256[$name]})"
        echo "into a folder and run: STAMPDESK_THIRD_PARTY_DIR=/that/folder scripts/windows-sdk"
    } >&2
    exit 1
}

# Debian's qtbase source leaves out the Wintab headers (src/3rdparty/wintab) that the Windows
# platform plug-in includes for tablet input. Wine's development package has the same public
# headers; they are unpacked from it (nothing is installed) behind a wrapper for Wine's own macros.
add_wintab_headers() {
    local qtbase="$1" wintab="$1/src/3rdparty/wintab/wintab.h" wine_headers="$sources/wintab"
    if [ -f "$wintab" ] && ! grep -q "^/\* Wine's wintab.h" "$wintab"; then
        return
    fi
    stage "Wintab headers from Wine's development package"
    if [ ! -f "$wine_headers/wine/wintab.h" ]; then
        rm -rf "$wine_headers" && mkdir -p "$wine_headers/deb"
        (cd "$wine_headers/deb" && apt-get download -qq libwine-dev >/dev/null 2>&1)
        dpkg-deb -x "$wine_headers"/deb/libwine-dev_*.deb "$wine_headers/deb/root"
        mkdir -p "$wine_headers/wine"
        cp "$(find "$wine_headers/deb/root" -name wintab.h | head -1)" "$wine_headers/wine/wintab.h"
        cp "$(find "$wine_headers/deb/root" -name pktdef.h | head -1)" "$wine_headers/wine/pktdef.h"
        rm -rf "$wine_headers/deb"
    fi
    mkdir -p "$qtbase/src/3rdparty/wintab/wine"
    cat >"$wintab" <<'HEADER'
/* Wine's wintab.h, with the two macros of Wine's own headers it uses. */
#pragma once
#ifndef API
#  define API WINAPI
#endif
#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(func) func##W
#  else
#    define WINELIB_NAME_AW(func) func##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#include "wine/wintab.h"
HEADER
    cp "$wine_headers/wine/pktdef.h" "$qtbase/src/3rdparty/wintab/pktdef.h"
    cp "$wine_headers/wine/wintab.h" "$qtbase/src/3rdparty/wintab/wine/wintab.h"
}
