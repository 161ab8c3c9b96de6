#!/usr/bin/env bash
# The setup program under 64-bit Wine, as a user meets it, in a prefix of its own:
#
#   tests/windows/installer_under_wine.sh SETUP_EXE [DEPLOY_DIR]
#
# installs silently (/S) and looks for the files in C:\Program Files\Zembrot (in
# C:\Program Files (x86)\Zembrot for the 32-bit program's setup, -win32-) (the very
# files of DEPLOY_DIR when given), the Start-menu shortcut and the Add/Remove Programs
# entry; starts the installed program on an X server of its own and closes its window
# (Alt+F4), which must end it with status 0; while it runs again, runs the setup program
# and the uninstaller silently, which must both fail and change nothing; installs again
# over a folder holding a file of the user's; uninstalls through the entry's QuietUninstallString, which must
# leave the user's file and nothing of its own; then installs and uninstalls once more,
# which must leave nothing at all. Ends only the processes it started, by identifier.
set -uo pipefail

die() { echo "installer: $*" >&2; exit 2; }
[ "$#" -ge 1 ] && [ "$#" -le 2 ] || die "usage: $0 SETUP_EXE [DEPLOY_DIR]"
[ -f "$1" ] || die "no setup program $1"
setup="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
deploy=""
if [ "$#" -eq 2 ]; then
    [ -d "$2" ] || die "no deploy folder $2"
    deploy=$(cd "$2" && pwd)
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/tests/wait_for.sh"

# What the entry must say, from the names' and the version's one source.
full_version=$(sed -n 's/^project(Zembrot VERSION \([0-9]*\.[0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$root/CMakeLists.txt")
company=$(sed -n 's/^set(ZEMBROT_COMPANY_NAME "\(.*\)")$/\1/p' "$root/packaging/CMakeLists.txt")
[ -n "$full_version" ] && [ -n "$company" ] || die "no version or maker's name in the CMake project"
version=${full_version%.*}

work=$(mktemp -d)
# A prefix of its own (made in $work/prefix), whatever the caller's; winemenubuilder
# would copy the shortcut into this user's own desktop menus.
unset WINEPREFIX
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
. "$here/wine_session.sh"
for tool in Xvfb xdotool strings; do
    command -v "$tool" >/dev/null || die "no $tool: bash scripts/deps.sh"
done

# The 32-bit program's setup (named -win32-) installs into the 32-bit Program Files and
# writes its entry in the registry's 32-bit view, as Windows keeps them apart.
program_files='Program Files'
view=64
case "${setup##*/}" in
    *-win32-setup.exe) program_files='Program Files (x86)' view=32 ;;
esac
folder="$work/prefix/drive_c/$program_files/Zembrot"
shortcut="$work/prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zembrot.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zembrot'
exe_path="C:\\$program_files\\Zembrot\\zembrot.exe"
uninstaller_path="C:\\$program_files\\Zembrot\\uninstall.exe"
user_file=notes.txt
app=""

cleanup() {
    end_started "$app"
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

finish() {
    echo "installer: $passed passed, $failed failed"
    exit $((failed > 0))
}

# Always an X server of its own, so that no window of the caller's can be closed.
wine_display own
wine_prefix

# The setup program's version block: each name is followed by its value, both UTF-16.
version_block() {
    local block pair
    block=$(strings -a -el "$setup")
    for pair in "ProductName Zembrot" "CompanyName $company" "FileDescription Zembrot Setup" \
        "FileVersion $full_version" "ProductVersion $full_version"; do
        grep -A1 -xF "${pair%% *}" <<<"$block" | grep -qxF "${pair#* }" ||
            { echo "no ${pair%% *} \"${pair#* }\""; return 1; }
    done
}

install() {
    local status=0
    timeout 120 "$wine" "$setup" /S >"$work/setup.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { echo "the setup program ended with status $status"; cat "$work/setup.log"; return 1; }
}

# The entry's values, one "name=value" a line (reg prints CRLF, four spaces between).
entry() {
    timeout 60 "$wine" reg query "$key" /reg:$view 2>/dev/null | tr -d '\r' |
        sed -n 's/^    \([^ ].*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p'
}
no_entry() { ! timeout 60 "$wine" reg query "$key" /reg:$view >/dev/null 2>&1; }

installed_files() {
    [ -f "$folder/uninstall.exe" ] || { echo "no uninstall.exe"; return 1; }
    if [ -n "$deploy" ]; then
        diff -r --exclude=uninstall.exe --exclude="$user_file" "$deploy" "$folder" || return 1
    else
        local f
        for f in zembrot.exe zembrot-help.html licenses/README.txt; do
            [ -f "$folder/$f" ] || { echo "no $f"; return 1; }
        done
    fi
}

shortcut_to_program() {
    [ -f "$shortcut" ] || { echo "no $shortcut"; return 1; }
    grep -qaF "$exe_path" "$shortcut" || { echo "the shortcut does not lead to $exe_path"; return 1; }
}

entry_complete() {
    local values kb quoted="\"$uninstaller_path\"" want
    values=$(entry)
    kb=$(find "$folder" -type f -printf '%s\n' | awk '{ bytes += $1 } END { print int(bytes / 1024) }')
    for want in "DisplayName=Zembrot" "DisplayVersion=$version" "Publisher=$company" \
        "DisplayIcon=$exe_path" "UninstallString=$quoted" "QuietUninstallString=$quoted /S" \
        "NoModify=0x1" "NoRepair=0x1"; do
        grep -qxF "$want" <<<"$values" || { echo "no $want in:"; echo "$values"; return 1; }
    done
    # The size of the files installed; the setup program rounds up twice (the files, its
    # uninstaller), so up to two KiB more.
    local size
    size=$(($(sed -n 's/^EstimatedSize=//p' <<<"$values")))
    [ "$size" -ge "$kb" ] && [ "$size" -le $((kb + 2)) ] ||
        { echo "EstimatedSize is $size KiB, the files take $kb KiB"; return 1; }
}

start_program() {
    "$wine" "$exe_path" >"$work/program.log" 2>&1 &
    app=$!
    wait_for 600 shown Zembrot || { echo "no window titled Zembrot within 60 s"; return 1; }
}

close_program() {
    local wid
    wid=$(window_of Zembrot)
    xdotool windowfocus "$wid"
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
    wait_for 50 focused || { echo "the window did not take the focus"; return 1; }
    xdotool key alt+F4
    not_running() { ! kill -0 "$app" 2>/dev/null; }
    wait_for 300 not_running || { echo "Alt+F4 did not end the program within 30 s"; return 1; }
    local status=0
    wait "$app" || status=$?
    app=""
    [ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$work/program.log"; return 1; }
}

program_starts_and_closes() { start_program && close_program; }

# What an install is: every file's checksum, the shortcut, the entry.
installation() {
    (cd "$folder" && find . -type f -exec sha256sum {} + | sort)
    [ ! -f "$shortcut" ] || echo "the shortcut"
    entry
}

# The uninstaller run in place (_?=, as the setup program runs an earlier one), so that
# its status is its own: Add/Remove Programs' copy in the temporary folder returns at
# once. From a batch file, whose line cmd runs as written (the folder holds a space).
uninstall_in_place() {
    printf '"%s" /S _?=%s\r\nexit /b %%ERRORLEVEL%%\r\n' "$uninstaller_path" "${uninstaller_path%\\*}" \
        >"$work/prefix/drive_c/uninstall-in-place.bat"
    timeout 120 "$wine" cmd /c 'C:\uninstall-in-place.bat' >"$work/uninstall.log" 2>&1
}

# While the installed program runs, neither the setup program nor the uninstaller
# changes anything; silent, they cannot ask that it be closed, and say so in their status.
nothing_changes_while_it_runs() {
    start_program || return 1
    local before setup_status=0 uninstall_status=0 problems=""
    before=$(installation)
    timeout 120 "$wine" "$setup" /S >"$work/setup.log" 2>&1 || setup_status=$?
    [ "$setup_status" -ne 0 ] || problems+="the setup program ended with status 0; "
    [ "$(installation)" = "$before" ] || problems+="the setup program changed the installation; "
    uninstall_in_place || uninstall_status=$?
    [ "$uninstall_status" -ne 0 ] || problems+="the uninstaller ended with status 0; "
    [ "$(installation)" = "$before" ] ||
        problems+="the uninstaller changed the installation: $(diff <(echo "$before") <(installation) | grep -c '^[<>]') lines differ; "
    kill -0 "$app" 2>/dev/null || problems+="the program is no longer running; "
    [ -z "$problems" ] || { echo "${problems%; }"; return 1; }
    echo "setup status $setup_status, uninstaller status $uninstall_status, nothing changed"
    close_program
}

# As Add/Remove Programs does: the entry's QuietUninstallString. The uninstaller runs
# from a copy of itself in the temporary folder and returns at once; the entry goes last.
uninstall() {
    local command program args
    command=$(entry | sed -n 's/^QuietUninstallString=//p')
    [[ "$command" =~ ^\"([^\"]+)\"\ (.*)$ ]] || { echo "no QuietUninstallString: \"$command\""; return 1; }
    program=${BASH_REMATCH[1]}
    read -r -a args <<<"${BASH_REMATCH[2]}"
    timeout 60 "$wine" "$program" "${args[@]}" >"$work/uninstall.log" 2>&1 ||
        { echo "the uninstaller ended with status $?"; return 1; }
    uninstalled() { [ ! -e "$folder/zembrot.exe" ] && no_entry; }
    wait_for 300 uninstalled || { echo "the files or the entry are still there after 30 s"; return 1; }
}

# What the uninstaller leaves: the folder's remaining contents, the shortcut.
leftovers() {
    [ ! -e "$shortcut" ] || echo "the shortcut"
    [ ! -d "$folder" ] || (cd "$folder" && find . -mindepth 1 | sort)
}
leaves_only() { # [the one file expected to stay]
    local left
    left=$(leftovers)
    [ "$left" = "${1:-}" ] || { echo "left behind:"; echo "$left"; return 1; }
}

counted "the setup program's version block" version_block
counted "the silent install" install || finish
counted "the files are installed in C:\\$program_files\\Zembrot" installed_files
counted "the Start-menu shortcut leads to the program" shortcut_to_program
counted "the Add/Remove Programs entry" entry_complete
counted "the installed program starts, and closing its window ends it with status 0" program_starts_and_closes
end_started "$app"
app=""
counted "while the program runs, the silent setup and uninstaller fail and change nothing" nothing_changes_while_it_runs
end_started "$app"
app=""

# Installing over an install removes its files through its own uninstaller first.
echo "the user's" >"$folder/$user_file"
reinstall() {
    install && installed_files || return 1
    [ -f "$folder/$user_file" ] || { echo "the user's $user_file is gone"; return 1; }
}
counted "installing again keeps the user's file and installs every file" reinstall
uninstall_keeping_theirs() { uninstall && leaves_only "./$user_file"; }
counted "uninstalling removes what it installed and leaves the user's file" uninstall_keeping_theirs

rm -f "$folder/$user_file"
rmdir "$folder" 2>/dev/null
round_trip() { install && uninstall && leaves_only; }
counted "installing and uninstalling leaves nothing: no folder, shortcut or entry" round_trip
finish
