# Sourced by scripts/windows-sdk, scripts/windows-build and scripts/test: what the Windows libraries
# are built from and where they are kept. They are kept in two folders, each named by everything that
# changes what is built in it:
#   qt<version>-mingw<toolchain>-posix-<options hash>            qtbase alone (the long build)
#   <that name>+qcoro<version>-simdjson<version>-<options hash>  QCoro, simdjson and nlohmann_json's
#                                                                headers, built against that Qt
# so a change of QCoro, simdjson or their options builds only the second folder again.

windows_sdk_qt_version=6.4.2
windows_sdk_qcoro_version=0.8.0
windows_sdk_simdjson_version=3.0.1
windows_sdk_triple=x86_64-w64-mingw32
# The options qtbase is configured with, beside the prefix and the toolchain.
windows_sdk_qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DINPUT_opengl=no -DFEATURE_schannel=ON -DFEATURE_openssl=OFF
)
windows_sdk_qcoro_options=(
    -DUSE_QT_VERSION=6 -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF -DQCORO_WITH_QTDBUS=OFF
    -DQCORO_WITH_QML=OFF -DQCORO_WITH_QUICK=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTQUICK=OFF
)
# A static library: linked into stampdesk.exe, nothing more to deploy.
windows_sdk_simdjson_options=(
    -DBUILD_SHARED_LIBS=OFF -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_ENABLE_THREADS=ON
    -DSIMDJSON_EXCEPTIONS=ON
)

# The pinned upstream release of each library that may not come from Debian's archive: its tarball's
# file name, address and SHA-256. A tarball whose checksum differs is never built from. The checksums
# are those of the upstream releases as published (QCoro's and qtkeychain's release tags; simdjson's
# as Debian's archive carries it, simdjson_3.0.1.orig.tar.gz).
declare -A windows_sdk_upstream_tarball=(
    [qcoro]="qcoro-0.8.0.tar.gz"
    [simdjson]="simdjson-3.0.1.tar.gz"
)
declare -A windows_sdk_upstream_url=(
    [qcoro]="https://github.com/danvratil/qcoro/archive/refs/tags/v0.8.0.tar.gz"
    [simdjson]="https://github.com/simdjson/simdjson/archive/refs/tags/v3.0.1.tar.gz"
)
declare -A windows_sdk_upstream_sha256=(
    [qcoro]="aa513f0d6689449351e7a4c56d47d7d19e8e5b6d0ea74b1768abb86a9dfc7a0b"
    [simdjson]="156b1bc5eb0561b2bd166b46d191fd3d95a3e709cc63761477d3b7aec2b6e9ed"
)

# The mingw-w64 compiler's package version (posix threads), or nothing when it is not installed.
windows_sdk_toolchain_version() {
    dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || true
}

windows_sdk_cache() {
    printf '%s\n' "${STAMPDESK_WINDOWS_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stampdesk/windows-sdk}"
}

windows_sdk_hash() {
    printf '%s\n' "$@" | sha256sum | cut -c1-8
}

windows_sdk_toolchain_tag() {
    local toolchain
    toolchain="$(windows_sdk_toolchain_version)"
    toolchain="${toolchain:-none}"
    printf 'mingw%s-posix' "${toolchain//[^0-9A-Za-z.+-]/_}"
}

# The Qt folder; complete only when it holds ".complete".
windows_sdk_qt_dir() {
    printf '%s/qt%s-%s-%s\n' "$(windows_sdk_cache)" "$windows_sdk_qt_version" "$(windows_sdk_toolchain_tag)" \
        "$(windows_sdk_hash "${windows_sdk_qt_options[@]}")"
}

# The folder of the libraries built on that Qt, which scripts/windows-build passes to CMake with the Qt
# folder; complete only when it holds ".complete" (written after both are complete).
windows_sdk_dir() {
    printf '%s+qcoro%s-simdjson%s-%s\n' "$(windows_sdk_qt_dir)" "$windows_sdk_qcoro_version" \
        "$windows_sdk_simdjson_version" \
        "$(windows_sdk_hash "${windows_sdk_qcoro_options[@]}" -- "${windows_sdk_simdjson_options[@]}")"
}

# The single folder that earlier versions of scripts/windows-sdk built Qt, QCoro and qtkeychain into.
# Its Qt is the same build as the Qt folder's, so it is taken over instead of building Qt again.
windows_sdk_combined_dir() {
    printf '%s/qt%s-qcoro%s-qtkeychain%s-%s-%s\n' "$(windows_sdk_cache)" "$windows_sdk_qt_version" \
        "$windows_sdk_qcoro_version" 0.13.2 "$(windows_sdk_toolchain_tag)" \
        "$(windows_sdk_hash "${windows_sdk_qt_options[@]}")"
}

# The folder of upstream source tarballs used when Debian's archive does not serve a source package:
# STAMPDESK_THIRD_PARTY_DIR, or ../shared/third_party beside the repository when that exists.
windows_sdk_third_party_dir() {
    local root="$1"
    if [ -n "${STAMPDESK_THIRD_PARTY_DIR:-}" ]; then
        printf '%s\n' "$STAMPDESK_THIRD_PARTY_DIR"
    elif [ -d "$root/../shared/third_party" ]; then
        (cd "$root/../shared/third_party" && pwd)
    fi
}
