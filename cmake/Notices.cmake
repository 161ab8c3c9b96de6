# The licence notices of the Windows program, made by the build from their sources:
#
#   include(cmake/Notices.cmake)
#   zembrot_notices(TARGET zembrot QT_PREFIX <prefix> OUTPUT_DIR <dir>
#                   [TAHOMA <font file>...] [QT_PARTS <name>...] [NOT_LINKED <folder>...])
#
# makes <dir> (for instance ${CMAKE_BINARY_DIR}/licenses) whenever TARGET is built, for
# install(DIRECTORY <dir> DESTINATION .) into the program's folder:
#
#   README.txt            every part the program carries, its licence and its files,
#                         then every file of the folder; the setup program shows it
#   Zembrot/LICENSE.txt   the project's LICENSE
#   Qt/NOTICE.txt         Qt's notice: the parts carried (QT_PARTS), the LGPL-3.0, the
#                         Debian source package and version it was built from and where to
#                         get it, with LGPL-3.0-only.txt, GPL-3.0-only.txt,
#                         debian-copyright.txt and our patches (patches/*.patch)
#   Qt/third-party/*.txt  each third-party part of the Qt source that the Qt build
#                         compiled, from its qt_attribution.json, with its licence texts
#   <package>/copyright.txt   Debian's copyright files of the packages holding the
#                         mingw-w64 runtime and winpthreads, libstdc++ and libgcc (with
#                         the GCC Runtime Library Exception) and Tahoma (TAHOMA, by default
#                         Wine's tahoma.ttf)
#   common-licenses/*.txt the common licence texts those copyright files refer to
#
# QT_PREFIX is a Qt built by packaging/windows/build-qt.sh: its legal/ folder holds what the Qt
# notices are made from. QT_PARTS names the parts of Qt the program links; NOT_LINKED the
# folders of the Qt source that the Qt build compiles and the program does not link. The
# runtime libraries are the ones the C++ compiler links statically; their packages are
# asked of dpkg. cmake/WriteNotices.cmake does the writing, and stops the build when an
# input is missing.

set(ZEMBROT_NOTICES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteNotices.cmake)

function(zembrot_notices)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;QT_PREFIX;OUTPUT_DIR"
        "TAHOMA;QT_PARTS;NOT_LINKED")
    if(NOT arg_TARGET OR NOT arg_QT_PREFIX OR NOT arg_OUTPUT_DIR)
        message(FATAL_ERROR "zembrot_notices: TARGET, QT_PREFIX and OUTPUT_DIR are required")
    endif()
    if(NOT arg_TAHOMA)
        set(arg_TAHOMA /usr/share/wine/fonts/tahoma.ttf)
    endif()
    if(NOT arg_QT_PARTS)
        set(arg_QT_PARTS "Qt Core" "Qt GUI" "Qt Widgets" "the windows platform plugin"
            "the Windows Vista style")
    endif()
    if(NOT arg_NOT_LINKED)
        set(arg_NOT_LINKED src/testlib)
    endif()
    set(legal ${arg_QT_PREFIX}/legal)
    if(NOT EXISTS ${legal}/compiled-sources.txt)
        message(FATAL_ERROR "zembrot_notices: ${arg_QT_PREFIX} has no legal/ folder, which "
            "the licence notices are made from: build Qt with packaging/windows/build-qt.sh")
    endif()

    # The product's name, maker and homepage from their one source.
    set(packaging ${PROJECT_SOURCE_DIR}/packaging/CMakeLists.txt)
    foreach(name PRODUCT_NAME HOMEPAGE)
        file(STRINGS ${packaging} line REGEX "^set\\(ZEMBROT_${name} \"")
        if(NOT line MATCHES "^set\\(ZEMBROT_${name} \"([^\"]+)\"\\)$")
            message(FATAL_ERROR "zembrot_notices: no ZEMBROT_${name} in ${packaging}")
        endif()
        set(${name} "${CMAKE_MATCH_1}")
    endforeach()

    # The runtime libraries the compiler links statically, where it finds them.
    set(gccRuntime "")
    set(mingwRuntime "")
    foreach(library libstdc++.a libgcc.a libgcc_eh.a
                    libmingw32.a libmingwex.a libmsvcrt.a libwinpthread.a)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "zembrot_notices: ${CMAKE_CXX_COMPILER} finds no ${library}")
        endif()
        if(library MATCHES "^lib(stdc\\+\\+|gcc)")
            list(APPEND gccRuntime "${path}")
        else()
            list(APPEND mingwRuntime "${path}")
        endif()
    endforeach()

    set(config ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}-notices.cmake)
    file(CONFIGURE OUTPUT ${config} @ONLY CONTENT [=[
set(NOTICES_OUTPUT [[@arg_OUTPUT_DIR@]])
set(NOTICES_PRODUCT [[@PRODUCT_NAME@]])
set(NOTICES_VERSION [[@PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@.@PROJECT_VERSION_PATCH@]])
set(NOTICES_HOMEPAGE [[@HOMEPAGE@]])
set(NOTICES_LICENSE [[@PROJECT_SOURCE_DIR@/LICENSE]])
set(NOTICES_QT_LEGAL [[@legal@]])
set(NOTICES_QT_PARTS [[@arg_QT_PARTS@]])
set(NOTICES_NOT_LINKED [[@arg_NOT_LINKED@]])
set(NOTICES_PARTS mingw gcc tahoma)
set(NOTICES_PART_mingw_TITLE "The mingw-w64 runtime and winpthreads")
set(NOTICES_PART_mingw_LICENSE "ZPL-2.1 (the runtime), MIT (winpthreads), and others for some of its files")
set(NOTICES_PART_mingw_EVIDENCE "License: ZPL-2.1" "winpthreads/*")
set(NOTICES_PART_mingw_FILES [[@mingwRuntime@]])
set(NOTICES_PART_gcc_TITLE "The GCC runtime libraries: libstdc++ and libgcc")
set(NOTICES_PART_gcc_LICENSE "GPL-3.0-or-later with the GCC Runtime Library Exception 3.1")
set(NOTICES_PART_gcc_EVIDENCE "GCC RUNTIME LIBRARY EXCEPTION" "libstdc++-v3")
set(NOTICES_PART_gcc_FILES [[@gccRuntime@]])
set(NOTICES_PART_tahoma_TITLE "The Tahoma typeface, from Wine")
set(NOTICES_PART_tahoma_LICENSE "LGPL-2.1-or-later")
set(NOTICES_PART_tahoma_EVIDENCE "License: LGPL-2.1+")
set(NOTICES_PART_tahoma_FILES [[@arg_TAHOMA@]])
]=])

    file(GLOB_RECURSE legalFiles ${legal}/*)
    set(index ${arg_OUTPUT_DIR}/README.txt)
    add_custom_command(OUTPUT ${index}
        COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -P ${ZEMBROT_NOTICES_SCRIPT}
        DEPENDS ${ZEMBROT_NOTICES_SCRIPT} ${config} ${PROJECT_SOURCE_DIR}/LICENSE
                ${legalFiles} ${gccRuntime} ${mingwRuntime} ${arg_TAHOMA}
        COMMENT "Writing the licence notices of what ${arg_TARGET} carries"
        VERBATIM)
    add_custom_target(${arg_TARGET}_notices ALL DEPENDS ${index})
    add_dependencies(${arg_TARGET} ${arg_TARGET}_notices)
endfunction()
