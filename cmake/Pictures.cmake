# zembrot_add_pictures(<target> <resource-name> PREFIX <prefix> FILES <file>...)
#
# Compiles pictures into <target>'s resources under <prefix>, each at its path relative
# to the current source folder. Where the toolkit draws SVG itself, the files go in as
# they stand. Where it cannot (ZEMBROT_PICTURE_RENDERINGS, the Windows build), each SVG
# file goes in as PNG renderings at ZEMBROT_PICTURE_SCALES, drawn at build time by the
# host's zembrot-render (ZEMBROT_RENDER_COMMAND), named "<file>.<percent>.png"; the
# other files as they stand.
set(ZEMBROT_PICTURE_SCALES 100 125 150 175 200 250 300 CACHE STRING
    "Scales, in percent, at which SVG pictures are rendered where the toolkit draws no SVG")

function(zembrot_add_pictures target name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "FILES")
    if(NOT ZEMBROT_PICTURE_RENDERINGS)
        qt_add_resources(${target} ${name} PREFIX ${arg_PREFIX} FILES ${arg_FILES})
        return()
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}-renderings)
    list(JOIN ZEMBROT_PICTURE_SCALES "," scales)
    set(files)
    foreach(file IN LISTS arg_FILES)
        if(NOT file MATCHES "\\.svg$")
            set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${file})
            list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${file})
            continue()
        endif()
        get_filename_component(folder ${file} DIRECTORY)
        get_filename_component(base ${file} NAME)
        set(renderings)
        foreach(scale IN LISTS ZEMBROT_PICTURE_SCALES)
            set(rendering ${out}/${file}.${scale}.png)
            set_source_files_properties(${rendering} PROPERTIES QT_RESOURCE_ALIAS ${file}.${scale}.png)
            list(APPEND renderings ${rendering})
        endforeach()
        add_custom_command(OUTPUT ${renderings}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/${folder}
            COMMAND ${ZEMBROT_RENDER_COMMAND} pictures ${out}/${folder} ${scales}
                    ${CMAKE_CURRENT_SOURCE_DIR}/${file}
            DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${ZEMBROT_RENDER_COMMAND}
            COMMENT "Rendering ${file}"
            VERBATIM)
        list(APPEND files ${renderings})
    endforeach()
    qt_add_resources(${target} ${name} PREFIX ${arg_PREFIX} FILES ${files})
endfunction()
