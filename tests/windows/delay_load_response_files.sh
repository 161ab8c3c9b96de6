#!/usr/bin/env bash
# The delay-load link step (cmake/delay-load-link.sh) reads the link command's response
# files as the compiler driver does, since CMake's Makefiles generator passes the
# libraries in one: a library named only there, or in a response file that one names,
# is delay-loaded; quoted and escaped arguments reach the link as they were written; an
# @ that names no file is passed as it stands. The link is a stand-in that writes down
# its arguments, one a line.
#
#   tests/windows/delay_load_response_files.sh DLLTOOL NM BITS COMPILER
set -euo pipefail
[ "$#" -eq 4 ] || { echo "usage: $0 DLLTOOL NM BITS COMPILER" >&2; exit 2; }
dlltool=$1 nm=$2 bits=$3 compiler=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Where the step asks the compiler for a library's place, the compiler answers.
cat >link <<EOF2
#!/usr/bin/env bash
case "\$1" in -print-file-name=*) exec "$compiler" "\$@" ;; esac
printf '%s\n' "\$@" >"$work/linked"
EOF2
chmod +x link
printf '%s\n' "-lkernel32 'a \"quoted\" name.o' b\\ c.o \"d\\\\e.o\"" \
    "@inner.rsp @absent.rsp" >outer.rsp
printf -- '-Wl,--as-needed\t-lversion\n' >inner.rsp
bash "$here/../../cmake/delay-load-link.sh" "$work/delay" "$dlltool" "$nm" "$bits" \
    "$here/../../cmake/known-dlls.txt" -- "$work/link" -o probe.exe @outer.rsp

expected=(-o probe.exe -lkernel32 'a "quoted" name.o' 'b c.o' 'd\e.o' -Wl,--as-needed
    "$work/delay/libversion.a" @absent.rsp)
status=0
diff <(printf '%s\n' "${expected[@]}") linked || status=1
diff <(echo VERSION.dll) delay/delay-loaded.txt || status=1
[ "$status" -eq 0 ] || { echo "FAIL: the link is not the one expected (above)" >&2; exit 1; }
echo "PASS: response files read in; version.dll delay-loaded, the rest as written"
