#!/usr/bin/env bash
# Debian's 32-bit Wine (wine32:i386, beside wine64), made to run where the kernel runs no
# 32-bit programs: there its loader, /usr/lib/wine/wine, fails with "Exec format error",
# and so does every 32-bit Windows program, which Wine starts through that loader.
#
#   tests/windows/emulate_wine32.sh        as root, or with sudo; may be run again at any time
#
# There the loader is diverted (dpkg-divert --rename, so that wine32 still owns it and
# its upgrades go to the diverted name) to /usr/lib/wine/wine.real, and a small script
# takes its place that runs Wine's start under qemu-i386 (Debian's qemu-user), with the
# arguments, the environment and the exit status unchanged. Wine itself starts every
# 32-bit process through /usr/lib/wine/wine, so the programs a 32-bit program starts run
# emulated too. The start qemu-i386 runs is not the loader itself but a program of ours
# that does its work from a fixed address, /usr/lib/wine/wine32-under-qemu
# (tests/windows/wine32_under_qemu.c, built here with gcc -m32): qemu-i386 would map the
# position-independent loader at 0x400000, where a 32-bit Windows program without
# relocations (NSIS's setup program) must lie.
# The kernel's own handlers for foreign programs (binfmt_misc, a setting of the whole
# machine) are left alone: qemu-user-binfmt is not installed.
#
# Where the kernel runs the loader itself, Wine is left as the package installed it; a
# diversion this script made earlier is taken back.
set -euo pipefail
cd "$(dirname "$0")/../.."
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
say() { echo "emulate_wine32: $*"; }
die() { echo "emulate_wine32: $*" >&2; exit 1; }

loader=/usr/lib/wine/wine
real=/usr/lib/wine/wine.real
start=/usr/lib/wine/wine32-under-qemu
qemu=/usr/bin/qemu-i386

bash scripts/deps.sh wine64 wine32:i386

# outcome FILE: how the kernel takes FILE --version: "runs" (Wine's version line),
# "refused" when it does not run the file's format at all (ENOEXEC), else what happened.
# Told by the shell's own exec, which (unlike execvp) does not hand a file the kernel
# refuses to /bin/sh, and by the error's C-locale text. Without WINELOADERNOEXEC, which
# would have the loader take --version for a program to run.
outcome() {
    local said status=0
    said=$(unset WINELOADERNOEXEC; LC_ALL=C "$1" --version 2>&1) || status=$?
    case "$status:$said" in
        0:wine-*) echo runs ;;
        126:*": Exec format error") echo refused ;;
        *) echo "exit status $status: $said" ;;
    esac
}

# The loader as the package installed it, wherever a diversion put it.
truename=$(dpkg-divert --truename "$loader")
[ "$truename" = "$loader" ] || [ "$truename" = "$real" ] ||
    die "$loader is diverted to $truename, not by this script: left alone"
found=$(outcome "$truename")
case "$found" in
    runs)
        if [ "$truename" = "$real" ]; then
            say "this kernel runs 32-bit programs: Wine's own loader back in place"
            $sudo rm -f "$loader" "$start"
            $sudo dpkg-divert --quiet --local --rename --remove "$loader"
        else
            say "this kernel runs 32-bit programs: Wine is left as it is"
        fi
        exit 0 ;;
    refused) ;;
    *) die "$truename --version: $found" ;;
esac

say "this kernel runs no 32-bit programs: Wine's 32-bit loader under qemu-i386"
bash scripts/deps.sh qemu-user gcc-multilib
[ -x "$qemu" ] || die "qemu-user brought no $qemu"
if [ "$truename" != "$real" ]; then
    $sudo dpkg-divert --quiet --local --rename --divert "$real" --add "$loader"
fi
# Wine's start, beside the loader (Wine finds its server and data from there), linked
# where qemu-i386 leaves it: at a fixed address, not at 0x400000.
ntdll=$(dpkg-query -L libwine:i386 | grep '/i386-unix/ntdll\.so$' | head -n 1)
[ -n "$ntdll" ] || die "libwine:i386 has no i386-unix/ntdll.so"
built=$(mktemp)
trap 'rm -f "$built"' EXIT
gcc -m32 -O2 -Wall -Wextra -Werror -no-pie -Wl,-Ttext-segment=0x7d000000 \
    -DNTDLL="\"$ntdll\"" -o "$built" tests/windows/wine32_under_qemu.c ||
    die "tests/windows/wine32_under_qemu.c did not build"
if ! cmp -s "$built" "$start"; then
    $sudo install -m 755 "$built" "$start.new"
    $sudo mv -f "$start.new" "$start"
fi
# Under qemu-i386 the loader does what it does where the kernel runs it: started by hand,
# it answers --version and --help itself, or starts the loader again by this path (so
# under qemu-i386 again) with WINELOADERNOEXEC set, and that second start runs the
# program. -0 hands the loader the name it was started by as its argv[0].
wrapper=$(mktemp)
trap 'rm -f "$built" "$wrapper"' EXIT
cat >"$wrapper" <<EOF
#!/bin/sh
# Wine's 32-bit start ($start, doing the work of the loader
# diverted to $real) under qemu-i386: this kernel runs no 32-bit programs.
# The arguments, the environment and the exit status are the loader's own. Put here by
# Zembrot's tests/windows/emulate_wine32.sh.
exec $qemu -0 "\$0" $start "\$@"
EOF
if ! cmp -s "$wrapper" "$loader"; then
    $sudo install -m 755 "$wrapper" "$loader.new"
    $sudo mv -f "$loader.new" "$loader"
fi
found=$(outcome "$loader")
[ "$found" = runs ] || die "$loader --version under qemu-i386: $found"
say "$("$loader" --version) runs under $("$qemu" --version | head -n 1)"
