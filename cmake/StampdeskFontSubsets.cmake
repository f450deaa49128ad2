# The fonts the program brings with it, on every system: Regular and Bold of Noto Sans CJK KR cut to
# what the program shows and named Noto Sans KR (cmake/subset_font.py, with Debian's python3-fonttools),
# made at build time from Debian's fonts-noto-cjk collections (about 2 MB each in place of the two
# 20 MB collections), and the icon font under a name of the program's own. They are placed where the programs of this build look for
# them, as an installation holds them beside the executable (appFontsDir): "fonts" beside it on
# Windows, "../share/stampdesk/fonts" from it on Linux. Sets STAMPDESK_PROGRAM_FONTS to the files.
set(STAMPDESK_CJK_COLLECTION_DIR /usr/share/fonts/opentype/noto CACHE PATH
    "Folder of NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc (Debian's fonts-noto-cjk)")
set(STAMPDESK_ICON_FONT /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
    CACHE FILEPATH "The icon font the program brings with it (Debian's fonts-material-design-icons-iconfont)")
# The Korean face's place in the collections.
set(STAMPDESK_CJK_KR_FACE 1)
find_program(STAMPDESK_FONT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${STAMPDESK_FONT_PYTHON} -c "import fontTools" RESULT_VARIABLE no_fonttools
    OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
    message(FATAL_ERROR "The font subsets need Debian's python3-fonttools (apt-get install python3-fonttools)")
endif()

if(WIN32)
    set(fonts_dir ${CMAKE_BINARY_DIR}/fonts)
else()
    set(fonts_dir ${CMAKE_BINARY_DIR}/share/stampdesk/fonts)
endif()
set(script ${PROJECT_SOURCE_DIR}/cmake/subset_font.py)

# The characters the sources write outside ASCII, rewritten only when they change: an edit that adds
# none leaves the fonts as they are (the list is a by-product, so Ninja looks at it again after the
# step has run).
set(sources ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/toolkit ${PROJECT_SOURCE_DIR}/host)
set(source_files "")
foreach(folder IN LISTS sources)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(APPEND source_files ${files})
endforeach()
set(characters ${CMAKE_BINARY_DIR}/font-subsets/characters.txt)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/font-subsets/characters.stamp
    BYPRODUCTS ${characters}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font-subsets
    COMMAND ${STAMPDESK_FONT_PYTHON} ${script} characters ${characters} ${sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/font-subsets/characters.stamp
    DEPENDS ${script} ${source_files}
    COMMENT "The characters the program shows"
    VERBATIM)

set(STAMPDESK_PROGRAM_FONTS "")
foreach(weight IN ITEMS Regular Bold)
    set(collection ${STAMPDESK_CJK_COLLECTION_DIR}/NotoSansCJK-${weight}.ttc)
    set(output ${fonts_dir}/NotoSansKR-${weight}-subset.otf)
    if(NOT EXISTS ${collection})
        message(FATAL_ERROR "${collection} is missing (Debian's fonts-noto-cjk)")
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts_dir}
        COMMAND ${STAMPDESK_FONT_PYTHON} ${script} subset ${collection} ${STAMPDESK_CJK_KR_FACE}
                ${characters} ${output}
        DEPENDS ${collection} ${script} ${PROJECT_SOURCE_DIR}/cmake/font_glyph_order.py
                ${PROJECT_SOURCE_DIR}/cmake/font_own_glyphs.py ${characters}
        COMMENT "Noto Sans KR ${weight}: Noto Sans CJK KR cut to what the program shows"
        VERBATIM)
    list(APPEND STAMPDESK_PROGRAM_FONTS ${output})
endforeach()

# The icon font as the toolkit looks for it first (Icons::fontFamilies): renamed, so that a copy the
# system has installed under the original name never stands in for it.
if(EXISTS "${STAMPDESK_ICON_FONT}")
    get_filename_component(icon_name "${STAMPDESK_ICON_FONT}" NAME)
    add_custom_command(OUTPUT ${fonts_dir}/${icon_name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts_dir}
        COMMAND ${STAMPDESK_FONT_PYTHON} ${script} rename ${STAMPDESK_ICON_FONT} ${fonts_dir}/${icon_name}
                "Material Icons" "stampdesk Material Icons"
        DEPENDS ${STAMPDESK_ICON_FONT} ${script}
        COMMENT "stampdesk Material Icons: the icon font under the program's own name"
        VERBATIM)
    list(APPEND STAMPDESK_PROGRAM_FONTS ${fonts_dir}/${icon_name})
else()
    message(WARNING "Font ${STAMPDESK_ICON_FONT} is missing: the program falls back to the system's icon font")
endif()

add_custom_target(stampdesk_font_subsets ALL
    DEPENDS ${CMAKE_BINARY_DIR}/font-subsets/characters.stamp ${STAMPDESK_PROGRAM_FONTS})
