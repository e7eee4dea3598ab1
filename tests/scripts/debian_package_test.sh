#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package of the build: made with cpack into a scratch directory, its control fields
# and its contents listed and checked, then unpacked into a scratch root (dpkg -x), where the
# manual page and the changelog must be the sources compressed with gzip -9n and the program
# must give the typical dialogue's transcript. The libraries found in the build's program (PROGRAM,
# not stripped) must each be named by the copyright file and by the control field
# Static-Built-Using, with the source package and version that dpkg gives for the archive the
# compiler links; the program must be hardened. Libraries unpacked from downloaded packages
# (UNPACKED_ROOT, empty when there are none) are unknown to dpkg: for those, the source is read
# from the kept package that holds the archive.
#
# usage: debian_package_test.sh CPACK_CONFIG SOURCE_ROOT ARCHITECTURE VERSION PROGRAM COMPILER
#          OBJDUMP UNPACKED_ROOT [EMULATOR WORD...]
set -euo pipefail
config="$1"
source_root="$2"
architecture="$3"
version="$4"
program="$5"
compiler="$6"
objdump="$7"
unpacked_root="$8"
shift 8
emulator=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  local what="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

cpack --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
debs=("$work"/out/tevlan_*.deb)
revision="$(sed -n '1s/^tevlan (\([^)]*\)).*/\1/p' "$source_root/packaging/changelog")"
deb="$work/out/tevlan_${revision}_${architecture}.deb"
check "one package, named tevlan_${revision}_${architecture}.deb: ${debs[*]}" \
  test "${#debs[@]}" = 1 -a "${debs[0]}" = "$deb"
check "the changelog's newest entry ($revision) is for version $version" \
  test "${revision%-*}" = "$version"

field() { dpkg-deb -f "$deb" "$1"; }
check "package name" test "$(field Package)" = tevlan
check "version" test "$(field Version)" = "$revision"
check "architecture" test "$(field Architecture)" = "$architecture"
check "no dependencies: the program is linked statically" test -z "$(field Depends)"
check "maintainer" test -n "$(field Maintainer)"

# Every file and directory with its mode and owner, and nothing else.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/contents"
cat >"$work/expected" <<'EOF'
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/tevlan
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/tevlan/
-rw-r--r-- root/root ./usr/share/doc/tevlan/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/tevlan/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/tevlan
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/tevlan.1.gz
EOF
check "the contents: $(diff "$work/expected" "$work/contents" | tr '\n' ' ')" \
  cmp -s "$work/expected" "$work/contents"

dpkg -x "$deb" "$work/root"
installed="$work/root/usr"
check "the manual page is docs/tevlan.1 compressed with gzip -9n" \
  cmp -s <(gzip -9n -c "$source_root/docs/tevlan.1") "$installed/share/man/man1/tevlan.1.gz"
check "the changelog is packaging/changelog compressed with gzip -9n" \
  cmp -s <(gzip -9n -c "$source_root/packaging/changelog") \
  "$installed/share/doc/tevlan/changelog.Debian.gz"
check "the copyright file is in the machine-readable format" \
  test "$(head -n 1 "$installed/share/doc/tevlan/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
check "the program is stripped" \
  test -z "$(LC_ALL=C readelf -S "$installed/bin/tevlan" 2>/dev/null | grep -F .symtab)"
check "the program has no .comment section" \
  test -z "$(LC_ALL=C readelf -S "$installed/bin/tevlan" 2>/dev/null | grep -F .comment)"
check "the program's relocations are read-only once it has started (GNU_RELRO)" \
  grep -q GNU_RELRO <(LC_ALL=C readelf -lW "$installed/bin/tevlan")
# A program that is static but not position-independent (where the target's toolchain cannot
# link it so) has no dynamic section: nothing of it is bound while it runs, and its relocations
# are all made by the linker.
if LC_ALL=C readelf -dW "$installed/bin/tevlan" | grep -q "no dynamic section"; then
  check "a program without a dynamic section has no relocations to make at run time" \
    test -z "$(LC_ALL=C readelf -rW "$installed/bin/tevlan" | grep -E '_(RELATIVE|GLOB_DAT|JUMP_SLOT)')"
else
  check "the program binds every symbol at its start (BIND_NOW)" \
    grep -q BIND_NOW <(LC_ALL=C readelf -dW "$installed/bin/tevlan")
fi
# A call goes to the function, its PLT entry, or (on 64-bit POWER) its local entry point a few
# instructions past the global one, which the disassembly shows as an offset.
protected="$(LC_ALL=C "$objdump" -d --no-show-raw-insn "$program" | awk '
  /^[0-9a-f]+ <.*>:$/ { function_name = $2 }
  /<__stack_chk_fail(@plt|\+0x[0-9a-f]+)?>$/ && function_name ~ /^<_ZN6tevlan/ { calls++ }
  END { print calls + 0 }')"
check "tevlan's own functions check their stack guard ($protected calls of __stack_chk_fail)" \
  test "$protected" -gt 0

# Each library the program holds: a symbol of its own defined in the build's program, the archive
# the compiler links it from, and the paragraph of the copyright file for its source package. A
# program that loads shared libraries (the sanitizers' build) holds only some of them.
copyright="$installed/share/doc/tevlan/copyright"
# The kept package of the unpacked tree whose contents list PATH (inside the tree, from /).
unpacked_owner() {
  local deb
  for deb in "$unpacked_root"/../debs/*.deb; do
    if dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -qxF ".$1"; then
      echo "$deb"
      return
    fi
  done
}
# Its source as dpkg-query gives it for an installed package: the field Source names the source
# package, with the source's version in parentheses when it is not the package's own; without
# the field the source has the package's name.
unpacked_source() {
  [ -n "$1" ] || return 0
  local package version source_field
  package="$(dpkg-deb -f "$1" Package)"
  version="$(dpkg-deb -f "$1" Version)"
  source_field="$(dpkg-deb -f "$1" Source)"
  if [[ "$source_field" == *" ("*")" ]]; then
    version="${source_field##* (}"
    version="${version%)}"
    source_field="${source_field%% *}"
  fi
  echo "${source_field:-$package} (= $version)"
}
defined="$(LC_ALL=C nm --defined-only "$program" | awk '{ print $NF }' | sort -u)"
static=""
[ -n "$(LC_ALL=C readelf -dW "$program" | grep -F NEEDED)" ] || static=yes
expected_sources=()
found_libraries=()
while read -r library symbol archive presence; do
  if ! grep -qx -e "$symbol" <<<"$defined"; then
    if [ "$presence" = always ] && [ -n "$static" ]; then
      check "the static program holds $library ($symbol)" false
    fi
    continue
  fi
  found_libraries+=("$library")
  path="$(realpath "$("$compiler" -print-file-name="$archive")")"
  # The compiler does not search an unpacked tree; the build finds its archives there.
  if [ ! -e "$path" ] && [ -n "$unpacked_root" ]; then
    path="$(find "$(realpath "$unpacked_root")" -name "$archive" | head -n 1)"
  fi
  if [ -n "$unpacked_root" ] && [[ "$path" == "$(realpath "$unpacked_root")"/* ]]; then
    owner="$(unpacked_owner "${path#"$(realpath "$unpacked_root")"}")"
    source="$(unpacked_source "$owner")"
  else
    # dpkg answers "package[:architecture][, another]: path".
    owner="$(dpkg -S "$path" 2>/dev/null | head -n 1 | sed 's/: .*//; s/,.*//')"
    source="$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$owner" 2>/dev/null || true)"
  fi
  check "dpkg knows the package of $path ($owner): $source" test -n "$source"
  expected_sources+=("$source")
  # A cross compiler's libraries are built from the same sources under a -cross name, and its C
  # library by the source package that builds every cross C library.
  paragraph="${source%% *}"
  paragraph="${paragraph%-cross}"
  [ "$paragraph" != cross-toolchain-base ] || paragraph=glibc
  check "the copyright file has a paragraph for $library (Files: $paragraph/*)" \
    grep -qx "Files: $paragraph/\*" "$copyright"
done <<'EOF'
glibc __libc_start_main libc.a always
libstdc++ __cxa_throw libstdc++.a always
libgcc _Unwind_RaiseException libgcc_eh.a always
GMP __gmpz_init libgmp.a always
MPFR mpfr_init2 libmpfr.a always
libtinfo tigetstr libtinfo.a always
libseccomp seccomp_init libseccomp.a optional
EOF
built_using="$(field Static-Built-Using)"
if [ -n "$static" ]; then
  expected_built_using="$(printf '%s\n' "${expected_sources[@]}" | sort -u | paste -sd, |
    sed 's/,/, /g')"
  check "Static-Built-Using names the sources of ${found_libraries[*]}: $built_using" \
    test "$built_using" = "$expected_built_using"
else
  for source in "${expected_sources[@]}"; do
    check "Static-Built-Using ($built_using) names $source" grep -qF "$source" <<<"$built_using"
  done
fi

# The typical dialogue, 2x + y = 3 and x + 3y = 5, redirected and without a terminal.
printf '2\r\n2\r\n1\r\n3\r\n1\r\n3\r\n5\r\n' >"$work/answers"
printf '%s\r\n' "uravn? 2" "a( 1 , 1 )? 2" "a( 1 , 2 )? 1" "b? 3" "a( 2 , 1 )? 1" "a( 2 , 2 )? 3" \
  "b? 5" " 1  .5  1.5 " "" " 0  2.5  3.5 " "" " 1  .5  1.5 " "" " 0  1  1.4 " "" " 1  0  .8 " "" \
  " 0  1  1.4 " "" "U 1 = .8 " "U 2 = 1.4 " >"$work/transcript"
status=0
env -u NO87 setsid -w ${emulator[@]+"${emulator[@]}"} "$installed/bin/tevlan" \
  <"$work/answers" >"$work/output" || status=$?
check "the installed program ends the typical dialogue with exit code 0 (got $status)" \
  test "$status" = 0
check "the installed program writes the typical transcript" \
  cmp "$work/transcript" "$work/output"
check "the installed program knows its version" \
  test "$(${emulator[@]+"${emulator[@]}"} "$installed/bin/tevlan" --version)" = "tevlan $version"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
