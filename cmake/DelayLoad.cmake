# A Windows program that imports, as Windows starts it, only the system's KnownDLLs
# (cmake/known-dlls.txt), which Windows maps from the system's folder alone. Windows
# looks for any other library a program imports in the program's own folder first,
# before the program's first line runs, so a library of that name lying beside the
# downloaded program would run in its place: every other library is delay-loaded
# instead. Its functions are bound on their first call, by the program's own helper
# (platform/windows/delayload.cpp), which loads the library from the system's folder.
#
#   zembrot_delay_load(<target>)
#
# The libraries are those the link names: each import library on the target's link
# command that is for a library not known is swapped, as the target links, for a
# delay-import library of its functions, made by dlltool from the import library's
# export names (cmake/delay-load-link.sh). What the last link delay-loaded is listed in
# <build>/delay-load/<target>/delay-loaded.txt. A library's data, which can only be
# imported as the program starts, fails the link: the delay library has no such name.
# After the link, the target's build fails, however the program was linked, when it
# still imports a library that is not known (cmake/start-imports-check.sh); what it
# imports is listed in <build>/delay-load/<target>/imported.txt.

set(zembrotDelayLoadDir ${CMAKE_CURRENT_LIST_DIR})

function(zembrot_delay_load target)
    # The generators that run a link through its launcher (CXX_LINKER_LAUNCHER); under
    # another the link would take the libraries as they stand, without a word.
    if(NOT CMAKE_GENERATOR MATCHES "Makefiles|Ninja")
        message(FATAL_ERROR "${target}: its libraries are delay-loaded by the launcher of "
            "its link, which the ${CMAKE_GENERATOR} generator does not run; use Ninja or "
            "Unix Makefiles")
    endif()
    # The toolchain's own, or found by name where CMake did not look for it.
    foreach(tool dlltool objdump)
        string(TOUPPER ${tool} name)
        if(CMAKE_${name})
            set(${tool} ${CMAKE_${name}})
        else()
            find_program(ZEMBROT_${name} NAMES ${ZEMBROT_MINGW_TRIPLET}-${tool} ${tool} REQUIRED)
            set(${tool} ${ZEMBROT_${name}})
        endif()
    endforeach()
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(bits 32)
    else()
        set(bits 64)
    endif()
    # The loader, an object of the program itself (platform/windows/CMakeLists.txt).
    target_link_libraries(${target} PRIVATE zembrot_delayload)
    set(dir ${CMAKE_BINARY_DIR}/delay-load/${target})
    set(known ${zembrotDelayLoadDir}/known-dlls.txt)
    set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
        bash ${zembrotDelayLoadDir}/delay-load-link.sh ${dir} ${dlltool} ${CMAKE_NM} ${bits}
        ${known} --)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND bash ${zembrotDelayLoadDir}/start-imports-check.sh ${objdump} ${known}
                $<TARGET_FILE:${target}> ${dir}/imported.txt
        VERBATIM)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
        ${zembrotDelayLoadDir}/delay-load-link.sh ${zembrotDelayLoadDir}/start-imports-check.sh
        ${known})
endfunction()
