# Writes the licence notices of the Windows program: run by the build through
# cmake/Notices.cmake, as
#
#   cmake -DCONFIG=<file> -P cmake/WriteNotices.cmake
#
# where <file> sets (Notices.cmake writes it):
#   NOTICES_OUTPUT        the folder to make; what was there is replaced
#   NOTICES_PRODUCT       the program's name, NOTICES_VERSION its version, NOTICES_HOMEPAGE
#                         where its source is
#   NOTICES_LICENSE       the program's own licence (the project's LICENSE)
#   NOTICES_QT_LEGAL      the legal/ folder packaging/windows/build-qt.sh keeps in its Qt prefix
#   NOTICES_QT_PARTS      the parts of Qt the program carries, as the notice names them
#   NOTICES_NOT_LINKED    folders of the Qt source that the Qt build compiles but the
#                         program does not link (the test library)
#   NOTICES_PARTS         further parts taken from installed Debian packages, by key; for
#                         each, NOTICES_PART_<key>_TITLE, _LICENSE (what the index says),
#                         _EVIDENCE (words the copyright file must hold, so the index is
#                         not left saying what the package no longer does) and _FILES (the
#                         installed files carried; their packages' copyright files are the
#                         notice)
#
# Nothing in the notices is typed here: Qt's third-party parts come from the
# qt_attribution.json files of the source, kept when a source file the Qt build compiled
# lies in the folder or among the files an attribution covers; their licence texts from
# the files the attributions name; the rest from Debian's copyright files and the common
# licence texts they refer to. A missing input stops the build: notices are not shipped
# incomplete. The folder is written beside its place and moved there when whole; its
# README.txt, written last, names every part with its licence and lists every file.

cmake_minimum_required(VERSION 3.25)

if(NOT CONFIG OR NOT EXISTS "${CONFIG}")
    message(FATAL_ERROR "notices: run with -DCONFIG=<settings file>")
endif()
include("${CONFIG}")

function(notice_fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "notices: ${text}; the licence notices cannot be made complete")
endfunction()

function(require_file path what)
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
        notice_fail("no ${what} (${path})")
    endif()
endfunction()

# The files written, relative to the folder, for the index.
set(written "")
set(work "${NOTICES_OUTPUT}.partial")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# A function, not a macro: a macro's arguments are read again as code, where a text's
# backslashes (a JSON escape in an attribution, say) would be taken as escapes.
function(write_file rel content)
    file(WRITE "${work}/${rel}" "${content}")
    list(APPEND written "${rel}")
    set(written "${written}" PARENT_SCOPE)
endfunction()

macro(copy_file from rel)
    get_filename_component(_dir "${work}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${_dir}")
    configure_file("${from}" "${work}/${rel}" COPYONLY)
    list(APPEND written "${rel}")
endmacro()

# A regular expression matching the text itself.
function(regex_quote out text)
    string(REGEX REPLACE "([][+.*()^$?|\\\\{}])" "\\\\\\1" quoted "${text}")
    set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

# Appends before, value and after to the variable, when the value is not empty.
function(append_if_given variable before value after)
    if(NOT value STREQUAL "")
        set(${variable} "${${variable}}${before}${value}${after}" PARENT_SCOPE)
    endif()
endfunction()

# A JSON member as text, or empty when absent; an array of texts (Qt 6.8 gives some
# parts' Copyright so) as its texts, a line each.
function(json_get out json)
    string(JSON type ERROR_VARIABLE error TYPE "${json}" ${ARGN})
    set(value "")
    if(error)
        # Absent.
    elseif(type STREQUAL "ARRAY")
        string(JSON count LENGTH "${json}" ${ARGN})
        if(count GREATER 0)
            math(EXPR last "${count} - 1")
            foreach(i RANGE ${last})
                string(JSON line GET "${json}" ${ARGN} ${i})
                if(i GREATER 0)
                    string(APPEND value "\n")
                endif()
                string(APPEND value "${line}")
            endforeach()
        endif()
    else()
        string(JSON value GET "${json}" ${ARGN})
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(index "")

# Our own licence.
require_file("${NOTICES_LICENSE}" "licence of ${NOTICES_PRODUCT}")
copy_file("${NOTICES_LICENSE}" "${NOTICES_PRODUCT}/LICENSE.txt")
file(STRINGS "${NOTICES_LICENSE}" ownHeading LIMIT_COUNT 1)
string(APPEND index "${NOTICES_PRODUCT} ${NOTICES_VERSION}\n"
    "  Licence: ${ownHeading}\n"
    "  Source: ${NOTICES_HOMEPAGE}\n"
    "  ${NOTICES_PRODUCT}/LICENSE.txt\n\n")

# Qt: the Debian source it was built from, its licences, our patches.
set(legal "${NOTICES_QT_LEGAL}")
set(source "${legal}/source")
require_file("${legal}/debian-source" "record of the Debian source package Qt was built from")
file(STRINGS "${legal}/debian-source" debianSource LIMIT_COUNT 1)
if(NOT debianSource MATCHES "^([a-z0-9][a-z0-9+.-]+) (([0-9]+:)?(([0-9][0-9.]*)[^ ]*))$")
    notice_fail("${legal}/debian-source does not read \"<source package> <version>\"")
endif()
set(qtPackage "${CMAKE_MATCH_1}")
set(qtDebianVersion "${CMAKE_MATCH_2}")
set(qtVersion "${CMAKE_MATCH_5}")
string(REGEX REPLACE "\\.$" "" qtVersion "${qtVersion}")
string(REPLACE "+" "%2B" qtVersionInUrl "${qtDebianVersion}")
string(REPLACE ":" "%3A" qtVersionInUrl "${qtVersionInUrl}")

foreach(text LGPL-3.0-only GPL-3.0-only)
    require_file("${source}/LICENSES/${text}.txt" "${text} text of the Qt source")
    copy_file("${source}/LICENSES/${text}.txt" "Qt/${text}.txt")
endforeach()
require_file("${source}/debian/copyright" "Debian copyright file of ${qtPackage}")
copy_file("${source}/debian/copyright" "Qt/debian-copyright.txt")

# Qt's own copyright holders: the Copyright field of the source's "Files: *" paragraph.
file(READ "${source}/debian/copyright" qtCopyrightFile)
string(REPLACE "\r" "" qtCopyrightFile "${qtCopyrightFile}")
if(NOT qtCopyrightFile MATCHES "\nFiles: \\*\nCopyright: ([^\n]*(\n [^\n]*)*)")
    notice_fail("${source}/debian/copyright has no \"Files: *\" paragraph with a Copyright field")
endif()
string(REGEX REPLACE "\n +" "\n  " qtCopyright "${CMAKE_MATCH_1}")

if(NOT IS_DIRECTORY "${legal}/patches")
    notice_fail("no folder of the Qt patches (${legal}/patches)")
endif()
file(GLOB patches RELATIVE "${legal}/patches" "${legal}/patches/*.patch")
list(SORT patches)
set(patchList "")
foreach(patch IN LISTS patches)
    copy_file("${legal}/patches/${patch}" "Qt/patches/${patch}")
    string(APPEND patchList "  patches/${patch}\n")
endforeach()
if(NOT patches)
    set(patchList "  (none: the source is built as Debian publishes it)\n")
endif()

string(JOIN ", " qtParts ${NOTICES_QT_PARTS})
write_file("Qt/NOTICE.txt" "\
Qt ${qtVersion}

${NOTICES_PRODUCT} carries these parts of the Qt toolkit, linked into its program:
${qtParts}.

Qt is Copyright (C) ${qtCopyright}
and others, as Qt/debian-copyright.txt and the notices of its third-party parts say.
${NOTICES_PRODUCT} uses Qt under the GNU Lesser General Public License, version 3
(LGPL-3.0-only.txt beside this notice), which adds its permissions to the GNU General
Public License, version 3 (GPL-3.0-only.txt).

Qt's source: this Qt was built from Debian's source package ${qtPackage}, version
${qtDebianVersion}, as published in Debian's archive, and kept in its snapshot archive:

  https://snapshot.debian.org/package/${qtPackage}/${qtVersionInUrl}/

(apt-get source ${qtPackage}=${qtDebianVersion} fetches it), without Debian's own
patches, with these changes of ours applied in this order, each as a patch -p1 in the
source's folder:

${patchList}
The build of Qt (its options, and how the program is linked with it) is
packaging/windows/build-qt.sh of ${NOTICES_PRODUCT}'s source, which is free under its own
licence (MIT) at ${NOTICES_HOMEPAGE}: with it you can build the program again with a
Qt you have changed.
")
string(APPEND index "Qt ${qtVersion}\n  ${qtParts}\n"
    "  Licence: GNU Lesser General Public License, version 3 (LGPL-3.0-only)\n"
    "  Built from Debian's source package ${qtPackage} ${qtDebianVersion}, with our patches\n"
    "  Qt/NOTICE.txt, Qt/LGPL-3.0-only.txt, Qt/GPL-3.0-only.txt, Qt/patches/\n\n")

# What the Qt build compiled, as paths in its source; "a/b/../c" as "a/c".
require_file("${legal}/compiled-sources.txt" "list of the source files the Qt build compiled")
file(STRINGS "${legal}/compiled-sources.txt" compiled)
list(FILTER compiled EXCLUDE REGEX "^/")
set(dotted "${compiled}")
list(FILTER dotted INCLUDE REGEX "(^|/)\\.\\.?/")
list(FILTER compiled EXCLUDE REGEX "(^|/)\\.\\.?/")
foreach(path IN LISTS dotted)
    cmake_path(NORMAL_PATH path)
    list(APPEND compiled "${path}")
endforeach()
if(NOT compiled)
    notice_fail("${legal}/compiled-sources.txt names no source file")
endif()
foreach(folder IN LISTS NOTICES_NOT_LINKED)
    regex_quote(quoted "${folder}")
    list(FILTER compiled EXCLUDE REGEX "^${quoted}/")
endforeach()

# Qt's third-party parts.
file(GLOB_RECURSE attributionFiles RELATIVE "${source}" "${source}/*qt_attribution.json")
list(FILTER attributionFiles INCLUDE REGEX "(^|/)qt_attribution\\.json$")
list(SORT attributionFiles)
if(NOT attributionFiles)
    notice_fail("no qt_attribution.json under ${source}")
endif()
set(partIndex "")
set(partIds "")
foreach(attribution IN LISTS attributionFiles)
    get_filename_component(folder "${attribution}" DIRECTORY)
    file(READ "${source}/${attribution}" json)
    string(JSON kind ERROR_VARIABLE error TYPE "${json}")
    if(error)
        notice_fail("${source}/${attribution} cannot be read: ${error}")
    endif()
    if(kind STREQUAL "ARRAY")
        string(JSON count LENGTH "${json}")
        set(members "")
        if(count GREATER 0)
            math(EXPR last "${count} - 1")
            foreach(i RANGE ${last})
                list(APPEND members "${i}")
            endforeach()
        endif()
    elseif(kind STREQUAL "OBJECT")
        set(members "-")
    else()
        notice_fail("${source}/${attribution} holds neither an object nor an array")
    endif()

    foreach(member IN LISTS members)
        if(member STREQUAL "-")
            set(entry "${json}")
        else()
            string(JSON entry GET "${json}" ${member})
        endif()
        # The files it covers: all of its folder, or those its Path and Files name.
        json_get(covered "${entry}" Path)
        json_get(files "${entry}" Files)
        string(REGEX REPLACE "[ \t\n,]+" ";" covered "${covered} ${files}")
        list(REMOVE_ITEM covered "")
        if(NOT covered)
            set(covered ".")
        endif()
        set(used FALSE)
        foreach(relative IN LISTS covered)
            set(prefix "${folder}/${relative}")
            cmake_path(NORMAL_PATH prefix)
            string(REGEX REPLACE "/$" "" prefix "${prefix}")
            regex_quote(quoted "${prefix}")
            set(hits "${compiled}")
            list(FILTER hits INCLUDE REGEX "^${quoted}(/|$)")
            if(hits)
                set(used TRUE)
                break()
            endif()
        endforeach()
        if(NOT used)
            continue()
        endif()

        json_get(id "${entry}" Id)
        json_get(name "${entry}" Name)
        json_get(version "${entry}" Version)
        json_get(homepage "${entry}" Homepage)
        json_get(license "${entry}" License)
        json_get(licenseId "${entry}" LicenseId)
        json_get(copyright "${entry}" Copyright)
        json_get(copyrightFile "${entry}" CopyrightFile)
        if(name STREQUAL "" OR license STREQUAL "")
            notice_fail("${source}/${attribution} has a part without Name or License")
        endif()
        if(id STREQUAL "")
            set(id "${name}")
        endif()
        string(REGEX REPLACE "[^A-Za-z0-9._-]+" "-" fileId "${id}")
        set(base "${fileId}")
        set(n 2)
        while("${fileId}" IN_LIST partIds)
            set(fileId "${base}-${n}")
            math(EXPR n "${n} + 1")
        endwhile()
        list(APPEND partIds "${fileId}")

        # Its licence files: LicenseFile, or the array (or string) LicenseFiles.
        set(licenseFiles "")
        foreach(key LicenseFile LicenseFiles)
            json_get(files "${entry}" ${key})
            string(REPLACE "\n" ";" files "${files}")
            list(APPEND licenseFiles ${files})
        endforeach()

        set(text "${name}")
        append_if_given(text ", version " "${version}" "")
        string(APPEND text "\ncompiled into Qt from ${folder}/ of its source\n")
        append_if_given(text "Homepage: " "${homepage}" "\n")
        string(APPEND text "License: ${license}")
        append_if_given(text " (" "${licenseId}" ")")
        string(APPEND text "\n")
        append_if_given(text "\n" "${copyright}" "\n")
        if(NOT copyrightFile STREQUAL "")
            require_file("${source}/${folder}/${copyrightFile}"
                "copyright file ${copyrightFile} that ${attribution} names")
            file(READ "${source}/${folder}/${copyrightFile}" content)
            string(APPEND text "\n${content}")
        endif()
        if(copyright STREQUAL "" AND copyrightFile STREQUAL "")
            notice_fail("${source}/${attribution}: ${name} states no copyright")
        endif()
        foreach(file IN LISTS licenseFiles)
            set(path "${source}/${folder}/${file}")
            cmake_path(NORMAL_PATH path)
            require_file("${path}" "licence file ${file} that ${attribution} names for ${name}")
            file(READ "${path}" content)
            string(APPEND text "\n---- ${file} ----\n\n${content}")
        endforeach()
        write_file("Qt/third-party/${fileId}.txt" "${text}")

        set(title "${name}")
        if(NOT version STREQUAL "" AND NOT version MATCHES "\n")
            string(APPEND title " ${version}")
        endif()
        string(APPEND partIndex "  ${title}\n    Licence: ${license}\n"
            "    Qt/third-party/${fileId}.txt\n")
    endforeach()
endforeach()
if(partIndex STREQUAL "")
    notice_fail("no third-party part of Qt matches the compiled sources: the list or the attributions are wrong")
endif()
string(APPEND index "Third-party parts compiled into this Qt:\n${partIndex}\n")

# The parts from Debian packages: each file's package, its copyright file, and the common
# licence texts that file refers to.
find_program(DPKG_QUERY dpkg-query)
if(NOTICES_PARTS AND NOT DPKG_QUERY)
    notice_fail("dpkg-query is missing; the copyright files are read from Debian packages")
endif()
set(commonLicenses "")
foreach(key IN LISTS NOTICES_PARTS)
    set(title "${NOTICES_PART_${key}_TITLE}")
    set(copyrights "")
    set(packages "")
    if(NOT NOTICES_PART_${key}_FILES)
        notice_fail("no files named for ${title}")
    endif()
    foreach(file IN LISTS NOTICES_PART_${key}_FILES)
        if(NOT EXISTS "${file}")
            notice_fail("${file} of ${title} is missing")
        endif()
        file(REAL_PATH "${file}" real)
        set(package "")
        foreach(candidate "${file}" "${real}")
            execute_process(COMMAND ${DPKG_QUERY} -S "${candidate}"
                OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
            if(status EQUAL 0 AND owner MATCHES "^([^:, ]+)[^\n]*: ")
                set(package "${CMAKE_MATCH_1}")
                break()
            endif()
        endforeach()
        if(package STREQUAL "")
            notice_fail("no installed Debian package holds ${file} of ${title}")
        endif()
        set(copyright "/usr/share/doc/${package}/copyright")
        require_file("${copyright}" "copyright file of ${package}")
        file(REAL_PATH "${copyright}" copyright)
        list(APPEND copyrights "${copyright}")
        execute_process(COMMAND ${DPKG_QUERY} -W -f=\${Version} ${package}
            OUTPUT_VARIABLE version)
        list(APPEND packages "${package} ${version}")
    endforeach()

    list(REMOVE_DUPLICATES copyrights)
    list(REMOVE_DUPLICATES packages)
    set(all "")
    set(places "")
    foreach(copyright IN LISTS copyrights)
        get_filename_component(docFolder "${copyright}" DIRECTORY)
        get_filename_component(docName "${docFolder}" NAME)
        copy_file("${copyright}" "${docName}/copyright.txt")
        list(APPEND places "${docName}/copyright.txt")
        file(READ "${copyright}" content)
        string(APPEND all "${content}\n")
        string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]"
            refs "${content}")
        foreach(ref IN LISTS refs)
            get_filename_component(name "${ref}" NAME)
            if(NOT "${name}" IN_LIST commonLicenses)
                require_file("${ref}" "licence text that ${copyright} refers to")
                copy_file("${ref}" "common-licenses/${name}.txt")
                list(APPEND commonLicenses "${name}")
            endif()
            list(APPEND places "common-licenses/${name}.txt")
        endforeach()
    endforeach()
    foreach(word IN LISTS NOTICES_PART_${key}_EVIDENCE)
        string(FIND "${all}" "${word}" at)
        if(at EQUAL -1)
            notice_fail("the copyright file of ${title} no longer says \"${word}\"; "
                "check the licence cmake/Notices.cmake states for it")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES places)
    string(JOIN ", " packages ${packages})
    string(JOIN ", " places ${places})
    string(APPEND index "${title}\n"
        "  Licence: ${NOTICES_PART_${key}_LICENSE}\n"
        "  Debian packages ${packages}; their copyright files say which licence covers what\n"
        "  ${places}\n\n")
endforeach()

# The index, last: the parts, then every file.
list(SORT written)
list(APPEND written "README.txt")
string(JOIN "\n  " fileList ${written})
file(WRITE "${work}/README.txt" "\
${NOTICES_PRODUCT} ${NOTICES_VERSION} for Windows: licence notices

zembrot.exe holds ${NOTICES_PRODUCT}, parts of Qt, the compiler's runtime libraries and
a typeface. Each is used under the licence named below; the notices and licence texts
are in the files named with it, in this folder.

${index}Files in this folder:
  ${fileList}
")
file(REMOVE_RECURSE "${NOTICES_OUTPUT}")
file(RENAME "${work}" "${NOTICES_OUTPUT}")
