#!/usr/bin/env bash
# The link of a program whose libraries are delay-loaded (cmake/DelayLoad.cmake), as
# the launcher of its link command:
#
#   delay-load-link.sh DIR DLLTOOL NM BITS KNOWN -- LINK COMMAND...
#
# Every import library the command names (-lNAME, or a file, there or in a response
# file @FILE it names) that is for a library not in the list KNOWN (cmake/known-dlls.txt)
# is swapped for a delay-import library of the same functions, made in DIR by DLLTOOL
# from the export names the import library holds (read with NM): its functions then load
# their library on their first call, not as Windows starts the program. BITS is 32 or
# 64: 32-bit names carry a leading underscore and their stdcall decoration (_Name@8),
# which the library's own names have not. The libraries delay-loaded by the last link
# are listed in DIR/delay-loaded.txt.
set -euo pipefail
[ "$#" -gt 6 ] && [ "$6" = -- ] || {
    echo "usage: $0 DIR DLLTOOL NM BITS KNOWN -- LINK COMMAND..." >&2
    exit 2
}
dir=$1 dlltool=$2 nm=$3 bits=$4 known=$5
shift 6
mkdir -p "$dir"

# The link command's response files (@FILE, through which CMake's Makefiles generator
# passes the libraries) are read in, as the compiler driver reads them: arguments set
# apart by white space, quoted by '...', "..." or a backslash; an @FILE among them is
# read in turn, and one that names no file is an argument as it stands.
response_words() {
    local text c word="" inword=0 quote="" escaped=0 i LC_ALL=C
    text=$(<"$1")
    words=()
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        if ((escaped)); then
            word+=$c escaped=0
        elif [ "$c" = '\' ]; then
            escaped=1 inword=1
        elif [ -n "$quote" ]; then
            if [ "$c" = "$quote" ]; then quote=""; else word+=$c; fi
        elif [ "$c" = "'" ] || [ "$c" = '"' ]; then
            quote=$c inword=1
        elif [[ "$c" == [[:space:]] ]]; then
            if ((inword)); then words+=("$word"); fi
            word="" inword=0
        else
            word+=$c inword=1
        fi
    done
    if ((inword)); then words+=("$word"); fi
}
link=()
read_in() {
    local arg words
    for arg in "$@"; do
        if [[ "$arg" == @?* && -f "${arg#@}" ]]; then
            response_words "${arg#@}"
            read_in "${words[@]}"
        else
            link+=("$arg")
        fi
    done
}
read_in "$@"
set -- "${link[@]}"
declare -A trusted=()
while read -r name _; do
    trusted[${name,,}]=1
done < <(grep -v '^#' "$known")

# Where the linker looks for -lNAME: the command's own -L folders, then the compiler's.
folders=()
for arg in "$@"; do
    [[ "$arg" != -L?* ]] || folders+=("${arg#-L}")
done
find_library() {
    local folder
    for folder in "${folders[@]}"; do
        [ ! -f "$folder/lib$1.a" ] || { echo "$folder/lib$1.a"; return; }
    done
    local found
    found=$("$compiler" -print-file-name="lib$1.a")
    [ "$found" = "lib$1.a" ] || echo "$found"
}
compiler=$1

# delay_library LIBRARY: sets replacement to the delay-import library to link in its
# place, and leaves it empty where LIBRARY is no import library or one of a known library.
delayed=()
defs=()
delay_library() {
    local library=$1 dll stem
    replacement=""
    dll=$("$dlltool" --identify "$library" 2>/dev/null) || return 0
    [[ "${dll,,}" != api-ms-win-* && -z "${trusted[${dll,,}]:-}" ]] || return 0
    stem=${dll%.*}
    stem=${stem,,}
    local out="$dir/lib$stem.a"
    # Made again when the import library or this script is newer.
    if [ ! "$out" -nt "$library" ] || [ ! "$out" -nt "$0" ]; then
        local kill=()
        {
            echo "LIBRARY $dll"
            echo EXPORTS
            if [ "$bits" = 32 ]; then
                "$nm" -g --defined-only "$library" | awk '$2 == "T" { print $3 }' |
                    sed 's/^_//' | sort -u
            else
                "$nm" -g --defined-only "$library" | awk '$2 == "T" { print $3 }' | sort -u
            fi
        } >"$dir/$stem.def"
        [ "$bits" != 32 ] || kill=(--kill-at)
        # From inside DIR, by names without a folder: dlltool names the library's
        # symbols after the path it writes to, and the program's debug information
        # (which its debug link's checksum covers) must not depend on where it is built.
        (cd "$dir" && "$dlltool" "${kill[@]}" --input-def "$stem.def" --dllname "$dll" \
            --output-delaylib "lib$stem.a.part" --temp-prefix "$stem")
        mv "$out.part" "$out"
    fi
    delayed+=("$dll")
    defs+=("$dir/$stem.def")
    replacement=$out
}

command=()
for arg in "$@"; do
    library=""
    if [[ "$arg" == -l?* ]]; then
        library=$(find_library "${arg#-l}")
    elif [[ "$arg" == *.a && "$arg" != -* && -f "$arg" ]]; then
        library=$arg
    fi
    replacement=""
    [ -z "$library" ] || delay_library "$library"
    command+=("${replacement:-$arg}")
done
{ [ "${#delayed[@]}" -eq 0 ] || printf "%s\n" "${delayed[@]}"; } | sort -fu >"$dir/delay-loaded.txt"

# A function's address slot first points to its thunk, which loads the library. Where
# the program calls a function only through its slot (__imp_Name, as every caller
# declared dllimport does), the 32-bit link keeps the slot but collects the thunk as
# unused, since nothing else names it, and the slot is left holding zero: the first
# call jumps there. (A 64-bit thunk is kept by its unwind entry.) So every thunk whose
# slot some input calls through is named to the link as wanted.
if [ "$bits" = 32 ] && [ "${#defs[@]}" -gt 0 ]; then
    declare -A called=()
    for arg in "${command[@]}"; do
        [[ "$arg" == *.obj || "$arg" == *.o || "$arg" == *.a ]] && [[ "$arg" != -* ]] \
            && [[ "$arg" != "$dir"/* ]] && [ -f "$arg" ] || continue
        while read -r symbol; do
            called[$symbol]=1
        done < <("$nm" -u "$arg" 2>/dev/null | awk '$1 == "U" && $2 ~ /^__imp__/ { print $2 }')
    done
    wanted=()
    while read -r name; do
        [ -z "${called[__imp__$name]:-}" ] || wanted+=("-Wl,-u,_$name")
    done < <(sed -s '1,/^EXPORTS$/d' "${defs[@]}")
    command=("${command[0]}" "${wanted[@]}" "${command[@]:1}")
fi
exec "${command[@]}"
