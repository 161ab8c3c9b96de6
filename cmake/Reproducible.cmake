# The same commit gives the same bytes, wherever, whenever and by whom it is built
# (.ci/reproducible.sh checks it on two builds): no build path, build time or link
# time goes into what ships.
#
# SOURCE_DATE_EPOCH, the time the build gives every file time it writes, is the
# caller's when set, else the time of the commit the sources are (else, outside a git
# checkout, that of this file as it was unpacked). The build's own tools read it from
# their environment: rcc for the file times it stores in resources, cpack for the
# package's member times (packaging/). Set here once, it goes to every custom command
# and to cpack, so a build without it set is the same as one with it.

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ZEMBROT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    execute_process(COMMAND git log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE ZEMBROT_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE gitFailed ERROR_QUIET)
    if(gitFailed)
        file(TIMESTAMP ${CMAKE_CURRENT_LIST_FILE} ZEMBROT_SOURCE_DATE_EPOCH "%s" UTC)
    endif()
    # A new commit checked out is a new time: configure again.
    if(EXISTS ${PROJECT_SOURCE_DIR}/.git/logs/HEAD)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     ${PROJECT_SOURCE_DIR}/.git/logs/HEAD)
    endif()
endif()
if(NOT ZEMBROT_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${ZEMBROT_SOURCE_DATE_EPOCH}\", not seconds since 1970")
endif()
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ZEMBROT_SOURCE_DATE_EPOCH}")

# Paths in what the compiler writes (file names of assertions, and the debug information
# that the Windows program's debug link takes a checksum of) name the sources from ".",
# the build folder (the compiler's working folder too) as "build", and a Qt built for
# the target (packaging/windows/build-qt.sh builds it in the user's cache folder) as "qt". The
# later map wins where two match, as for a build folder inside the sources.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
if(CMAKE_CROSSCOMPILING)
    get_filename_component(zembrotQtPrefix "${Qt6_DIR}/../../.." ABSOLUTE)
    add_compile_options(-ffile-prefix-map=${zembrotQtPrefix}=qt)
endif()

# A PE program's header holds the time of its link unless told not to.
if(WIN32)
    add_link_options(LINKER:--no-insert-timestamp)
endif()
