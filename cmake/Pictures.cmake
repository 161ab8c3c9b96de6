# zembrot_add_pictures(<target> <resource-name> PREFIX <prefix> FILES <file>...)
#
# Compiles pictures into <target>'s resources under <prefix>, each at its path relative
# to the current source folder. Each SVG file goes in as PNG renderings at
# ZEMBROT_PICTURE_SCALES, drawn at build time by zembrot-render (ZEMBROT_RENDER_COMMAND:
# this build's, or the host's in a cross build), named "<file>.<percent>.png"; the other
# files as they stand. The program draws the renderings (controls/PictureRenderer.h), so
# it needs no SVG renderer of its own on any system.
set(ZEMBROT_PICTURE_SCALES 100 125 150 175 200 250 300 CACHE STRING
    "Scales, in percent, at which SVG pictures are rendered, smallest first; 100 among them")
set(previous 0)
foreach(scale IN LISTS ZEMBROT_PICTURE_SCALES)
    if(NOT scale MATCHES "^[1-9][0-9]*$" OR scale LESS_EQUAL previous)
        message(FATAL_ERROR "ZEMBROT_PICTURE_SCALES: whole percents, smallest first")
    endif()
    set(previous ${scale})
endforeach()
if(NOT 100 IN_LIST ZEMBROT_PICTURE_SCALES)
    message(FATAL_ERROR "ZEMBROT_PICTURE_SCALES must hold 100, the pictures' own size")
endif()

function(zembrot_add_pictures target name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "FILES")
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
