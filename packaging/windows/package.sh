#!/usr/bin/env bash
# Packs the Windows program's folder, as a build's install wrote it (zembrot.exe with the
# help document and the licence notices beside it), into the setup program and the
# archive for use without installing:
#
#   packaging/windows/package.sh BUILD_DIR
#
# takes BUILD_DIR/deploy (cmake --install's prefix; build.sh beside this script makes it)
# and writes BUILD_DIR/package/zembrot-<version>-win64-setup.exe (zembrot.nsi, with the
# program's .ico, BUILD_DIR/app/zembrot.ico, as its icon) and
# BUILD_DIR/package/zembrot-<version>-win64.zip (the folder's files under Zembrot/); win32
# in both names, and a 32-bit setup program, when zembrot.exe is a 32-bit program. The
# version and the maker's name are the project's, as CMake configured them into
# BUILD_DIR/packaging/windows/package.env; the files are those the install wrote
# (BUILD_DIR/install_manifest.txt), and the folder must hold no others. The setup program
# installs, and its uninstaller removes, exactly those files: their lists are made here
# each time. The folder's licenses/README.txt, the index of the licence notices
# (cmake/Notices.cmake), is the setup program's first page; a folder without it is not
# packed.
#
# The same folder gives the same bytes (.ci/reproducible.sh checks it): the files are
# packed in name order, with the time SOURCE_DATE_EPOCH (by default the time of the
# commit checked out) and fixed permissions, whenever, wherever and by whom they are
# packed. BUILD_DIR/package/SHA256SUMS lists the checksums of the two.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"

die() { echo "windows package: $*" >&2; exit 1; }
[ "$#" -eq 1 ] || die "usage: $0 BUILD_DIR"
build=$(cd "$1" 2>/dev/null && pwd -P) || die "no build folder $1"
[ -d "$build/deploy" ] || die "no deploy folder $build/deploy: cmake --install $build --prefix $build/deploy"
deploy="$build/deploy"
[ -f "$deploy/zembrot.exe" ] || die "$deploy holds no zembrot.exe"
[ -f "$deploy/licenses/README.txt" ] || die "$deploy holds no licence notices (licenses/README.txt)"
[ -f "$build/packaging/windows/package.env" ] || die "$build is not a Windows build: no packaging/windows/package.env"
[ -f "$build/install_manifest.txt" ] || die "no install_manifest.txt in $build: cmake --install it first"
mkdir -p "$build/package"
out="$build/package"
icon=""
[ ! -f "$build/app/zembrot.ico" ] || icon="$build/app/zembrot.ico"
bash scripts/deps.sh nsis zip unzip

# The version and the maker's name, as CMake configured them from the version block.
version="" short_version="" company=""
. "$build/packaging/windows/package.env"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "no four-part project version in package.env"
[ -n "$company" ] || die "no maker's name in package.env"
short=$short_version

# The folder holds what the install wrote, and nothing else (a file left by an older
# build would be packed too).
if ! diff <(tr '\n' '\0' <"$build/install_manifest.txt" | xargs -0 realpath -m --relative-to="$deploy" \
        | LC_ALL=C sort -u) \
    <(cd "$deploy" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >&2; then
    die "$deploy does not hold exactly the files the install wrote (install_manifest.txt)"
fi

# 64 or 32 bits, as the program is built: the machine field of its PE header.
le() { od -An -tu"$2" -j"$1" -N"$2" "$deploy/zembrot.exe" 2>/dev/null | tr -d ' '; }
case "$(le $(($(le 60 4) + 4)) 2)" in
    34404) bits=64 ;;  # 0x8664, x86-64
    332) bits=32 ;;    # 0x14c, i386
    *) die "zembrot.exe is neither an x86-64 nor an i386 Windows program" ;;
esac
setup="$out/zembrot-$short-win$bits-setup.exe"
archive="$out/zembrot-$short-win$bits.zip"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) \
        || die "not in a git checkout: set SOURCE_DATE_EPOCH to the time to give the files"
fi
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || die "SOURCE_DATE_EPOCH is not seconds since 1970"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What is packed is a copy of the folder, under Zembrot/ as the zip holds it, whose files
# and folders all have the same time and the permissions a user's umask gives them
# nowhere else: the setup program keeps each file's time, the zip its time and mode.
stage="$work/stage/Zembrot"
mkdir -p "$stage"
cp -R "$deploy/." "$stage/"
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# Paths as NSIS strings, "$" doubled (NSIS's variable sign); none holds a quote.
# installed <relative path>: where the file or folder is on the user's machine.
source_file() { local p=${1//\$/\$\$}; printf '"%s"' "$p"; }
installed() { local p=${1//\$/\$\$}; p=${p//\//\\}; printf '"$INSTDIR%s"' "${p:+\\$p}"; }

files=()
dirs=()
while IFS= read -r -d '' entry; do
    rel=${entry#"$stage"/}
    # Refused here rather than by the setup program on the user's machine.
    case "${entry##*/}" in
        *[[:cntrl:]\"\<\>:\|?*\\]*) die "\"$rel\" cannot be a file name on Windows" ;;
    esac
    if [ -L "$entry" ] || { [ ! -f "$entry" ] && [ ! -d "$entry" ]; }; then
        die "$rel is neither a plain file nor a folder"
    elif [ -d "$entry" ]; then
        dirs+=("$rel")
    else
        files+=("$rel")
    fi
done < <(find "$stage" -mindepth 1 -print0 | LC_ALL=C sort -z)
clash=$(printf '%s\n' "${files[@]}" "${dirs[@]}" | sort -f | uniq -di)
[ -z "$clash" ] || die "names that differ only in case, one file on Windows: $clash"

# files.nsh: each folder's files after the SetOutPath that makes it. unfiles.nsh: the
# same files; unfolders.nsh: the folders deepest first, removed only when left empty
# (the uninstaller removes them only once every file has gone).
: >"$work/unfolders.nsh"
outpath=unset
bytes=0
for rel in "${files[@]}"; do
    dir=""
    case "$rel" in */*) dir=${rel%/*} ;; esac
    if [ "$dir" != "$outpath" ]; then
        echo "SetOutPath $(installed "$dir")" >>"$work/files.nsh"
        outpath=$dir
    fi
    echo "File $(source_file "$stage/$rel")" >>"$work/files.nsh"
    echo "Delete $(installed "$rel")" >>"$work/unfiles.nsh"
    bytes=$((bytes + $(stat -c %s "$stage/$rel")))
done
for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
    echo "RMDir $(installed "${dirs[i]}")" >>"$work/unfolders.nsh"
done
echo "!define ZEMBROT_FILES_KB $(((bytes + 1023) / 1024))" >"$work/size.nsh"

# The notices' index for the setup program's page: NSIS reads a text file as UTF-8 only
# with a byte order mark; the page shows it as a Windows text file, lines ending in CR LF.
{ printf '\xef\xbb\xbf'; sed 's/\r$//; s/$/\r/' "$stage/licenses/README.txt"; } >"$work/notices.txt"

defines=(
    "-DZEMBROT_VERSION=$version"
    "-DZEMBROT_COMPANY=$company"
    "-DZEMBROT_GENERATED=$work"
    "-DZEMBROT_OUTFILE=$setup"
    "-DZEMBROT_BITS=$bits"
    "-DZEMBROT_NOTICES=$work/notices.txt"
)
[ -z "$icon" ] || defines+=("-DZEMBROT_ICON=$icon")
makensis -V2 -INPUTCHARSET UTF8 "${defines[@]}" "$root/packaging/windows/zembrot.nsi"

# zip adds to an archive that exists: start from none. The entries in name order, with
# no extra fields (owner, Unix times); zip writes times as local times, here UTC's.
rm -f "$archive"
(cd "$work/stage" && find Zembrot -print | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$archive")
# The archive holds the folder's files and nothing else.
if ! diff <(cd "$deploy" && find . -type f | sed 's|^\./|Zembrot/|' | LC_ALL=C sort) \
    <(unzip -Z1 "$archive" | grep -v '/$' | LC_ALL=C sort) >&2; then
    die "$archive does not hold the files of $deploy"
fi
(cd "$out" && sha256sum "${setup##*/}" "${archive##*/}" >SHA256SUMS)

for f in "$setup" "$archive"; do
    size=$(stat -c %s "$f")
    printf '%s  %s (%s bytes)\n' "$f" "$(numfmt --to=iec-i --suffix=B "$size")" "$size"
done
