# Authenticode signatures on what the Windows installation holds of ours: stampdesk.exe, signed here as
# the last installation step of every installed copy (the deployed folder and CPack's), and the
# installer with its uninstaller, signed by makensis (CPACK_NSIS_DEFINES, StampdeskPackaging.cmake).
# scripts/windows-build chooses the certificate and passes it:
#   STAMPDESK_SIGNING_CERT and STAMPDESK_SIGNING_KEY (PEM files), or STAMPDESK_SIGNING_PKCS12 with
#   STAMPDESK_SIGNING_PASSWORD_FILE (the password is read from that file, never given on a command line);
#   STAMPDESK_SIGNING_TIME, the signing time in seconds since 1970 (the commit's time, so that two
#   builds of one commit give the same signed bytes).
# Without a certificate nothing is signed, and STAMPDESK_SIGN_PE is empty.
set(STAMPDESK_SIGNING_CERT "" CACHE FILEPATH "Code-signing certificate (PEM) for the Windows files")
set(STAMPDESK_SIGNING_KEY "" CACHE FILEPATH "Its private key (PEM)")
set(STAMPDESK_SIGNING_PKCS12 "" CACHE FILEPATH "Code-signing certificate and key as one PKCS#12 file")
set(STAMPDESK_SIGNING_PASSWORD_FILE "" CACHE FILEPATH "File holding the PKCS#12 file's password")
set(STAMPDESK_SIGNING_TIME "" CACHE STRING "Signing time, seconds since 1970")

set(STAMPDESK_SIGN_PE "")
set(sign_pe ${PROJECT_SOURCE_DIR}/scripts/lib/sign-pe)
if(STAMPDESK_SIGNING_PKCS12)
    set(STAMPDESK_SIGN_PE ${sign_pe} --pkcs12 ${STAMPDESK_SIGNING_PKCS12}
        --password-file ${STAMPDESK_SIGNING_PASSWORD_FILE} --time ${STAMPDESK_SIGNING_TIME})
elseif(STAMPDESK_SIGNING_CERT AND STAMPDESK_SIGNING_KEY)
    set(STAMPDESK_SIGN_PE ${sign_pe} --cert ${STAMPDESK_SIGNING_CERT} --key ${STAMPDESK_SIGNING_KEY}
        --time ${STAMPDESK_SIGNING_TIME})
endif()
if(STAMPDESK_SIGN_PE AND NOT STAMPDESK_SIGNING_TIME MATCHES "^[0-9]+$")
    message(FATAL_ERROR "STAMPDESK_SIGNING_TIME must be seconds since 1970, not \"${STAMPDESK_SIGNING_TIME}\"")
endif()

if(STAMPDESK_SIGN_PE)
    # One command that takes the file alone, for the installation step and for makensis (whose
    # !finalize line takes no quoted arguments through CPack).
    set(script "#!/bin/sh\nexec")
    foreach(argument IN LISTS STAMPDESK_SIGN_PE)
        string(APPEND script " '${argument}'")
    endforeach()
    string(APPEND script " \"$1\"\n")
    set(STAMPDESK_SIGN_PE ${CMAKE_BINARY_DIR}/sign-windows-file)
    file(WRITE ${STAMPDESK_SIGN_PE} "${script}")
    file(CHMOD ${STAMPDESK_SIGN_PE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
    install(CODE "execute_process(COMMAND \"${STAMPDESK_SIGN_PE}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/stampdesk.exe\"
        COMMAND_ERROR_IS_FATAL ANY)")
endif()
