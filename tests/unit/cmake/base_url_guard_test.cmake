# cmake -DSTAMPDESK_SOURCE_DIR=<repo> -P base_url_guard_test.cmake
# Runs stampdesk_check_base_url over a table of addresses. A refusal is a fatal error, so each address
# is checked in a CMake process of its own (this script again, with URL set).
if(DEFINED URL)
    include(${STAMPDESK_SOURCE_DIR}/cmake/StampdeskBaseUrl.cmake)
    stampdesk_check_base_url("${URL}")
    return()
endif()

# address|expected outcome
set(cases
    "https://backoffice.example|accepted"
    "https://backoffice.example:8443/api/|accepted"
    "http://127.0.0.1:18080|accepted"
    "http://127.10.20.30|accepted"
    "http://localhost:8080/|accepted"
    "http://[::1]:18080|accepted"
    "http://backoffice.example|refused"
    "http://192.168.0.10:18080|refused"
    "http://localhost.example.com|refused"
    "http://127.0.0.1.example.com|refused"
    "http://127.0.0.1:18080/api|refused"
    "ftp://127.0.0.1|refused"
    "https://|refused"
    "|refused"
)

set(failures "")
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} url)
    math(EXPR outcomeStart "${bar} + 1")
    string(SUBSTRING "${case}" ${outcomeStart} -1 expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSTAMPDESK_SOURCE_DIR=${STAMPDESK_SOURCE_DIR} "-DURL=${url}"
                -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
        set(actual accepted)
    else()
        set(actual refused)
    endif()
    if(NOT actual STREQUAL expected)
        string(APPEND failures "\n  '${url}': ${actual}, expected ${expected}")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "base address guard:${failures}")
endif()
list(LENGTH cases count)
message(STATUS "base address guard: ${count} addresses as expected")
