# The Windows program is one file: Qt (built statically by packaging/windows/build-qt.sh), its
# windows platform and Vista style, and the compiler's runtime are linked into
# zembrot.exe, and the window's typeface is in its resources. Its folder, the one
# the installer and the archive are made from (cmake --install <build> --prefix
# <folder>), holds the program, its help document and the licence notices of what the
# program carries: no library that Windows could load in place of one of ours.
#
# What ships is stripped; the debug information stays in the build folder, in
# zembrot.exe.debug beside the program, which the program names by a debug link, so a
# debugger given both reads a crash's stack.

# Of the static plugins that Qt would link in by default, only those the program uses:
# the windows platform, and the style plugin that holds the Vista style.
# It reads no image format of a plugin: its pictures are PNG (cmake/Pictures.cmake).
# Qt 6.7 moved the Vista style into its modern Windows style plugin.
if(TARGET Qt6::QModernWindowsStylePlugin)
    set(zembrotStylePlugin Qt6::QModernWindowsStylePlugin)
else()
    set(zembrotStylePlugin Qt6::QWindowsVistaStylePlugin)
endif()
qt_import_plugins(zembrot
    INCLUDE_BY_TYPE platforms Qt6::QWindowsIntegrationPlugin
    INCLUDE_BY_TYPE styles ${zembrotStylePlugin}
    EXCLUDE_BY_TYPE imageformats)

# objcopy and strip write the time of SOURCE_DATE_EPOCH into the PE headers, which
# the rule launcher of cmake/Reproducible.cmake does not give a step after a link.
set(atSourceDate ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ZEMBROT_SOURCE_DATE_EPOCH})
add_custom_command(TARGET zembrot POST_BUILD
    COMMAND ${atSourceDate} ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:zembrot>
            $<TARGET_FILE:zembrot>.debug
    COMMAND ${atSourceDate} ${CMAKE_STRIP} --strip-all $<TARGET_FILE:zembrot>
    COMMAND ${CMAKE_COMMAND} -E chdir $<TARGET_FILE_DIR:zembrot> ${atSourceDate}
            ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE_NAME:zembrot>.debug
            $<TARGET_FILE:zembrot>
    COMMENT "Stripping zembrot.exe, its debug information kept in zembrot.exe.debug"
    VERBATIM)

install(TARGETS zembrot RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/resources/help/zembrot-help.html DESTINATION .)

# The licence notices of everything the program carries, made from their sources.
include(${PROJECT_SOURCE_DIR}/cmake/Notices.cmake)
get_filename_component(zembrotQtPrefix "${Qt6_DIR}/../../.." ABSOLUTE)
zembrot_notices(TARGET zembrot QT_PREFIX ${zembrotQtPrefix}
    OUTPUT_DIR ${CMAKE_BINARY_DIR}/licenses)
install(DIRECTORY ${CMAKE_BINARY_DIR}/licenses DESTINATION .)
