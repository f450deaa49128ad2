# stampdesk_add_windows_resources(<target>)
# Gives a Windows executable the resources of stampdesk.exe: icon group 101 (host/resources/
# stampdesk.ico, drawn by scripts/draw-logos), the manifest (asInvoker, PerMonitorV2, the supported
# systems) and the version block, whose strings and fixed versions come from STAMPDESK_PRODUCT_VERSION.
# The Windows layer's tests carry the same resources and read them back.
function(stampdesk_add_windows_resources target)
    set(resources ${PROJECT_SOURCE_DIR}/host/resources)
    set(STAMPDESK_ICON_FILE ${resources}/stampdesk.ico)
    set(STAMPDESK_MANIFEST_FILE ${resources}/stampdesk.manifest)
    set(script ${PROJECT_BINARY_DIR}/host/resources/stampdesk.rc)
    configure_file(${resources}/stampdesk.rc.in ${script} @ONLY)

    target_sources(${target} PRIVATE ${script})
    set_property(SOURCE ${script} TARGET_DIRECTORY ${target} APPEND PROPERTY
        INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR})
    # The resource compiler reports no dependencies of its own: a changed icon or manifest must still
    # rebuild the resources.
    set_property(SOURCE ${script} TARGET_DIRECTORY ${target} APPEND PROPERTY
        OBJECT_DEPENDS ${STAMPDESK_ICON_FILE} ${STAMPDESK_MANIFEST_FILE})
    if(MSVC)
        # The linker embeds the manifest given as a source; its own execution-level fragment would
        # only repeat ours.
        target_sources(${target} PRIVATE ${STAMPDESK_MANIFEST_FILE})
        target_link_options(${target} PRIVATE /MANIFESTUAC:NO)
    else()
        set_property(SOURCE ${script} TARGET_DIRECTORY ${target} APPEND PROPERTY
            COMPILE_DEFINITIONS STAMPDESK_EMBED_MANIFEST)
    endif()
endfunction()
