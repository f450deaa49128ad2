# stampdesk_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>] [TIMEOUT <s>]
#                    [SCREENS <name>] [ENVIRONMENT <NAME=value...>])
# One QtTest executable, registered with CTest, run on the offscreen platform with a temporary
# HOME so that nothing touches the developer's own settings. The platform's screens are those of
# tests/support/offscreen/<SCREENS>.json: by default one 1920 x 1080 desktop, where the window's own
# sizes fit (Qt's default offscreen screen, 800 x 800, is narrower than the window). In the sanitizer
# build a leak fails the suite at its exit; tests/lsan.supp names the libraries' one-time
# allocations, never ours.
set(STAMPDESK_TEST_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

function(stampdesk_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT;SCREENS" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set(home "${CMAKE_CURRENT_BINARY_DIR}/home/${name}")
    file(MAKE_DIRECTORY "${home}")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(NOT T_SCREENS)
        set(T_SCREENS desktop)
    endif()
    set(screens "${PROJECT_SOURCE_DIR}/tests/support/offscreen/${T_SCREENS}.json")
    set(extra_environment "")
    if(T_ENVIRONMENT)
        set(extra_environment ";${T_ENVIRONMENT}")
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screens};HOME=${home};XDG_DATA_HOME=${home}/.local/share;XDG_CONFIG_HOME=${home}/.config;QT_LOGGING_RULES=qt.qpa.*=false;${STAMPDESK_TEST_SANITIZER_ENVIRONMENT}${extra_environment}")
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt: each mirrors a folder of
# the source tree.
function(stampdesk_add_test_subdirectories)
    file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(entry ${entries})
        if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
            add_subdirectory(${entry})
        endif()
    endforeach()
endfunction()
