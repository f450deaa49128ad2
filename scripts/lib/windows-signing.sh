# Sourced by scripts/windows-build: which certificate signs the Windows files. Fills the array
# `signing` with the CMake settings of cmake/StampdeskSigning.cmake and writes the certificate used to
# <build>/signing-certificate.pem, for scripts/test-windows to verify the signatures against.

signing_cache="${XDG_CACHE_HOME:-$HOME/.cache}/stampdesk/signing"

# A code-signing certificate for test builds, made once per machine in the cache folder (never in the
# repository). Nobody trusts it; it shows that signing and verifying work.
throwaway_certificate() {
    local cert="$signing_cache/test-code-signing.pem" key="$signing_cache/test-code-signing.key"
    if [ ! -f "$cert" ] || [ ! -f "$key" ]; then
        mkdir -p "$signing_cache"
        chmod 700 "$signing_cache"
        (umask 077 && openssl req -x509 -newkey rsa:3072 -nodes -keyout "$key.new" -out "$cert.new" -days 3650 \
            -subj "/CN=stampdesk test code signing (untrusted)/O=MAPLEROAST build" \
            -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=critical,digitalSignature" \
            -addext "basicConstraints=critical,CA:FALSE" 2>/dev/null)
        mv "$key.new" "$key" && mv "$cert.new" "$cert"
    fi
    echo "[windows-build] no signing certificate configured: signing with the throwaway test certificate $cert" >&2
    signing+=("-DSTAMPDESK_SIGNING_CERT=$cert" "-DSTAMPDESK_SIGNING_KEY=$key")
    cp "$cert" "$1/signing-certificate.pem"
}

choose_signing_certificate() {
    local build="$1"
    signing=("-DSTAMPDESK_SIGNING_TIME=$SOURCE_DATE_EPOCH" -DSTAMPDESK_SIGNING_PKCS12= -DSTAMPDESK_SIGNING_PASSWORD_FILE=
        -DSTAMPDESK_SIGNING_CERT= -DSTAMPDESK_SIGNING_KEY=)
    if [ -n "${STAMPDESK_SIGNING_PKCS12:-}" ]; then
        if [ ! -f "$STAMPDESK_SIGNING_PKCS12" ] || [ ! -f "${STAMPDESK_SIGNING_PASSWORD_FILE:-}" ]; then
            echo "windows-build: STAMPDESK_SIGNING_PKCS12 needs the file and STAMPDESK_SIGNING_PASSWORD_FILE, a file holding its password" >&2
            exit 1
        fi
        echo "[windows-build] signing with $STAMPDESK_SIGNING_PKCS12"
        signing+=("-DSTAMPDESK_SIGNING_PKCS12=$STAMPDESK_SIGNING_PKCS12"
            "-DSTAMPDESK_SIGNING_PASSWORD_FILE=$STAMPDESK_SIGNING_PASSWORD_FILE")
        openssl pkcs12 -in "$STAMPDESK_SIGNING_PKCS12" -passin "file:$STAMPDESK_SIGNING_PASSWORD_FILE" -nokeys \
            -clcerts -out "$build/signing-certificate.pem"
    elif [ -n "${STAMPDESK_SIGNING_CERT:-}" ] || [ -n "${STAMPDESK_SIGNING_KEY:-}" ]; then
        if [ ! -f "${STAMPDESK_SIGNING_CERT:-}" ] || [ ! -f "${STAMPDESK_SIGNING_KEY:-}" ]; then
            echo "windows-build: STAMPDESK_SIGNING_CERT and STAMPDESK_SIGNING_KEY must both name files (PEM)" >&2
            exit 1
        fi
        echo "[windows-build] signing with $STAMPDESK_SIGNING_CERT"
        signing+=("-DSTAMPDESK_SIGNING_CERT=$STAMPDESK_SIGNING_CERT" "-DSTAMPDESK_SIGNING_KEY=$STAMPDESK_SIGNING_KEY")
        cp "$STAMPDESK_SIGNING_CERT" "$build/signing-certificate.pem"
    else
        throwaway_certificate "$build"
    fi
}
