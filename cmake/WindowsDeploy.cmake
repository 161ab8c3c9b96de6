# The Windows program's folder: beside zembrot.exe (and the tests built with it), the Qt
# DLLs it links, the plugins Qt loads from beside it (the windows platform, the Vista
# style, the JPEG reader), the compiler's runtime DLLs that the Qt DLLs and the program
# share, and the window's typeface. The same set is installed, as the folder the installer and the archive are made
# from: cmake --install <build> --prefix <folder>.

set(zembrotQtLibraries Qt6::Core Qt6::Gui Qt6::Widgets)
set(zembrotQtPlugins
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QJpegPlugin)

# The runtime DLLs as the compiler finds them.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(unwindDll libgcc_s_seh-1.dll)
else()
    set(unwindDll libgcc_s_dw2-1.dll)
endif()
set(zembrotRuntimeDlls)
foreach(dll libstdc++-6.dll ${unwindDll} libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The compiler's runtime ${dll} was not found")
    endif()
    list(APPEND zembrotRuntimeDlls ${found})
endforeach()

# The window's typeface, for systems without Tahoma (Wine has none of its own): Wine's
# Tahoma from Debian's fonts-wine, carried in fonts/ beside the program.
set(ZEMBROT_TAHOMA_SOURCE /usr/share/wine/fonts CACHE PATH "The Tahoma files the program carries")
set(zembrotFonts)
foreach(font tahoma.ttf tahomabd.ttf)
    if(NOT EXISTS ${ZEMBROT_TAHOMA_SOURCE}/${font})
        message(FATAL_ERROR "${ZEMBROT_TAHOMA_SOURCE}/${font} is missing (Debian package fonts-wine)")
    endif()
    list(APPEND zembrotFonts ${ZEMBROT_TAHOMA_SOURCE}/${font})
endforeach()

set(bin $<TARGET_FILE_DIR:zembrot>)
set(copies)
foreach(library IN LISTS zembrotQtLibraries ITEMS Qt6::Test)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${library}> ${bin})
endforeach()
foreach(dll IN LISTS zembrotRuntimeDlls)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${bin})
endforeach()
list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/fonts)
foreach(font IN LISTS zembrotFonts)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${bin}/fonts)
endforeach()
install(FILES ${zembrotFonts} DESTINATION fonts)
set(pluginList ${zembrotQtPlugins})
while(pluginList)
    list(POP_FRONT pluginList folder plugin)
    list(APPEND copies
        COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/${folder}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${bin}/${folder})
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
endwhile()
add_custom_target(zembrot_deploy ALL ${copies} COMMENT "Placing Qt and the runtime beside the program")
add_dependencies(zembrot zembrot_deploy)

install(TARGETS zembrot RUNTIME DESTINATION .)
foreach(library IN LISTS zembrotQtLibraries)
    install(FILES $<TARGET_FILE:${library}> DESTINATION .)
endforeach()
install(FILES ${zembrotRuntimeDlls} ${PROJECT_SOURCE_DIR}/resources/help/zembrot-help.html
        DESTINATION .)
