# Sourced by scripts/windows-sdk, scripts/windows-build and scripts/test: what the Windows libraries
# are built from and where they are kept. The folder's name holds everything that changes what is
# built, so a different Qt, toolchain or option set gets a folder of its own.

windows_sdk_qt_version=6.4.2
windows_sdk_qcoro_version=0.8.0
windows_sdk_keychain_version=0.13.2
windows_sdk_triple=x86_64-w64-mingw32
# The options qtbase is configured with, beside the prefix and the toolchain.
windows_sdk_qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DINPUT_opengl=no -DFEATURE_schannel=ON -DFEATURE_openssl=OFF
)

# The mingw-w64 compiler's package version (posix threads), or nothing when it is not installed.
windows_sdk_toolchain_version() {
    dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || true
}

# Prints the cache folder of this SDK; its contents are complete only when it holds ".complete".
windows_sdk_dir() {
    local toolchain options_hash base
    toolchain="$(windows_sdk_toolchain_version)"
    toolchain="${toolchain:-none}"
    options_hash="$(printf '%s\n' "${windows_sdk_qt_options[@]}" | sha256sum | cut -c1-8)"
    base="${STAMPDESK_WINDOWS_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stampdesk/windows-sdk}"
    printf '%s/qt%s-qcoro%s-qtkeychain%s-mingw%s-posix-%s\n' "$base" "$windows_sdk_qt_version" \
        "$windows_sdk_qcoro_version" "$windows_sdk_keychain_version" "${toolchain//[^0-9A-Za-z.+-]/_}" \
        "$options_hash"
}
