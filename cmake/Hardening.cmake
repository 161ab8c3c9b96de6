# Debian's hardening, in every optimised build of the program, its module and the
# package: stack protector, fortified library calls, read-only relocations bound at
# start, and position-independent executables. Fortification needs optimisation, so
# unoptimised (debug and sanitizer) builds leave it out. ELF targets only.

if(WIN32)
    return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

set(zembrot_hardened "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
# A compiler that fortifies by default (at another level) would warn of a redefinition.
add_compile_options("$<${zembrot_hardened}:-fstack-protector-strong;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options("$<${zembrot_hardened}:LINKER:-z,relro,-z,now>")
