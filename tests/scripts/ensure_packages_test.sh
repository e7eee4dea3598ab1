#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The set-up decision of tools/ensure_packages and of tools/run and tools/check, which call it:
# which packages count as missing, what is installed and through what, and what is said when
# this user cannot install them; and for an architecture whose libraries are unpacked rather
# than installed, what is downloaded, where it is unpacked and what the list of the unpacked
# files' sources says. Stand-ins for dpkg-query, dpkg, dpkg-deb, apt-get, sudo and id keep a
# pretend package database and archive in a scratch directory; PATH holds only them and the few ordinary
# tools the scripts use, so the machine's own packages are never queried or touched.
#
# usage: ensure_packages_test.sh REPOSITORY_ROOT
set -euo pipefail
root="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# --- The stand-ins -------------------------------------------------------------------------
bin="$work/bin"
mkdir -p "$bin"
for tool in bash env dirname tr grep true cat rm mkdir mv sed; do
  ln -s "$(type -P "$tool")" "$bin/$tool"
done

# The pretend machine: $STATE/installed ("name architecture" lines), foreign (architectures),
# uid, sudo (passwordless, password or refused; no file: no sudo), apt_fails, and log, where
# every command that would change the machine is written down.
cat >"$bin/id" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -u ] || exit 99
if [ -n "${STAND_IN_ROOT:-}" ]; then echo 0; else echo "$(<"$STATE/uid")"; fi
EOF
cat >"$bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# Only the query that the set-up makes is known; any other is a fault of the test.
[ "$1" = -W ] && [ "$2" = '-f=${Status} ${Architecture}\n' ] && [ $# = 3 ] || exit 99
found=1
while read -r name architecture; do
  if [ "$name" = "$3" ]; then
    echo "install ok installed $architecture"
    found=0
  fi
done <"$STATE/installed"
[ "$found" = 0 ] || echo "dpkg-query: no packages found matching $3" >&2
exit "$found"
EOF
cat >"$bin/dpkg" <<'EOF'
#!/usr/bin/env bash
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) while read -r a; do echo "$a"; done <"$STATE/foreign" ;;
  --add-architecture)
    [ "$(id -u)" = 0 ] || { echo "dpkg: requested operation requires superuser privilege" >&2; exit 2; }
    echo "$2" >>"$STATE/foreign"
    echo "dpkg --add-architecture $2" >>"$STATE/log" ;;
  -x)
    sed -n '4,$s|^[.]||p' "$2" | while read -r path; do
      mkdir -p "$3$(dirname "$path")"
      [[ "$path" == */ ]] || echo "from $2" >"$3$path"
    done ;;
  *) exit 99 ;;
esac
EOF
cat >"$bin/dpkg-deb" <<'EOF'
#!/usr/bin/env bash
# Only the queries that the unpacking makes are known.
case "$1" in
  -W)
    [ "$2" = '--showformat=${source:Package} (= ${source:Version})' ] || exit 99
    { read -r package; read -r source; read -r version; } <"$3"
    # The field Source holds the source's version in parentheses when it is not the package's.
    if [[ "$source" == *"("*")" ]]; then
      version="${source##*(}"
      version="${version%)}"
      source="${source%%(*}"
    fi
    printf '%s (= %s)' "${source:-$package}" "$version" ;;
  --fsys-tarfile) echo "archive of $2" ;;
  *) exit 99 ;;
esac
EOF
cat >"$bin/tar" <<'EOF'
#!/usr/bin/env bash
# Lists the entries of the stand-in package that dpkg-deb --fsys-tarfile named, as tar -t does.
[ "$1" = -t ] || exit 99
read -r _ _ deb
sed -n '4,$p' "$deb"
EOF
cat >"$bin/apt-get" <<'EOF'
#!/usr/bin/env bash
while [ "$1" = -o ]; do shift 2; done
echo "Reading package lists..."
if [ "$1" = download ]; then
  # Fetching needs no root and installs nothing: each package becomes NAME.deb here, a text
  # standing for the package: its name, its Source field, its version, then the paths it holds.
  echo "apt-get $*" >>"$STATE/log"
  [ ! -e "$STATE/apt_fails" ] || { echo "E: Failed to fetch" >&2; exit 100; }
  shift
  for package in "$@"; do
    grep -qx "${package##*:}" "$STATE/foreign" || { echo "E: Unable to locate package $package" >&2; exit 100; }
    sed -n "/^${package%%:*} /{s/ /\n/g;p}" "$STATE/archive" | sed '2s/^-$//' >"${package%%:*}.deb"
  done
  exit 0
fi
[ "$(id -u)" = 0 ] || { echo "E: Could not open lock file - open (13: Permission denied)" >&2; exit 100; }
echo "apt-get $*" >>"$STATE/log"
[ "$1" = update ] && exit 0
[ "${DEBIAN_FRONTEND:-}" = noninteractive ] || { echo "apt-get: interactive" >&2; exit 99; }
[ "$1 $2 $3" = "install -y --no-install-recommends" ] || exit 99
[ ! -e "$STATE/apt_fails" ] || { echo "E: Unable to fetch some archives" >&2; exit 100; }
shift 3
for package in "$@"; do
  architecture=amd64
  [[ "$package" != *:* ]] || architecture="${package##*:}"
  if [ "$architecture" != amd64 ] && ! grep -qx "$architecture" "$STATE/foreign"; then
    echo "E: Unable to locate package $package" >&2
    exit 100
  fi
  echo "${package%%:*} $architecture" >>"$STATE/installed"
done
EOF
cat >"$bin/sudo.stand-in" <<'EOF'
#!/usr/bin/env bash
mode="$(<"$STATE/sudo")"
if [ "$1" = -n ]; then
  shift
  [ "$mode" = passwordless ] || { echo "sudo: a password is required" >&2; exit 1; }
else
  case "$mode" in
    password) (: </dev/tty) 2>/dev/null || { echo "sudo: a terminal is required" >&2; exit 1; } ;;
    refused) echo "user is not in the sudoers file" >&2; exit 1 ;;
  esac
  echo "sudo" >>"$STATE/log"
fi
STAND_IN_ROOT=1 exec "$@"
EOF
chmod +x "$bin"/*

# --- A tree with lists of its own, for the decision itself ---------------------------------
tree="$work/tree"
mkdir -p "$tree/tools/packages"
cp "$root/tools/ensure_packages" "$tree/tools/"
printf '%s\n' '# what the program needs' cmake 'libfoo-dev   # with a comment' libbar-dev \
  >"$tree/tools/packages/base.txt"
printf '%s\n' libbaz-dev libfoo-dev >"$tree/tools/packages/extra.txt"
printf '%s\n' gcc-cross libfoo-dev:arm64 libbar-dev:arm64 >"$tree/tools/packages/cross.txt"

passed=0
failed=0
fail() {
  echo "FAILED $1: $2"
  failed=$((failed + 1))
}

# Runs `command` (words) on a fresh pretend machine; sets $status, $out, $err, $log.
run_case() {
  local uid="$1" sudo="$2" terminal="$3" installed="$4" foreign="$5" apt="$6"
  shift 6
  export STATE="$work/state"
  rm -rf "$STATE"
  mkdir -p "$STATE"
  : >"$STATE/log"
  echo "$uid" >"$STATE/uid"
  : >"$STATE/foreign"
  # shellcheck disable=SC2086 # the architectures are words
  [ -z "$foreign" ] || printf '%s\n' $foreign >"$STATE/foreign"
  : >"$STATE/installed"
  local package
  for package in $installed; do
    if [[ "$package" == *:* ]]; then
      echo "${package%%:*} ${package##*:}" >>"$STATE/installed"
    else
      echo "$package amd64" >>"$STATE/installed"
    fi
  done
  rm -f "$bin/sudo"
  if [ "$sudo" != none ]; then
    echo "$sudo" >"$STATE/sudo"
    ln -s sudo.stand-in "$bin/sudo"
  fi
  [ "$apt" = no ] || : >"$STATE/apt_fails"
  # The pretend archive: "name source version path...", "-" for no Source field. libfoo1 was
  # rebuilt from the same source, so its version is not the source's.
  cat >"$STATE/archive" <<'ARCHIVE'
libfoo-dev foo 1.2-3 ./ ./usr/ ./usr/include/foo.h ./usr/lib/s390x-linux-gnu/ ./usr/lib/s390x-linux-gnu/libfoo.a
libfoo1 foo(1.2-3) 1.2-3+b1 ./usr/lib/s390x-linux-gnu/libfoo.so.1
libbaz-dev - 4.0-1 ./usr/lib/s390x-linux-gnu/libbaz.a
ARCHIVE
  status=0
  if [ "$terminal" = yes ]; then
    # A terminal of its own, as a user at a terminal has; its output is both streams at once.
    local line
    line="$(printf '%q ' env PATH="$bin" STATE="$STATE" "$@")"
    setsid -w script -qec "$line" /dev/null </dev/null >"$work/out" 2>&1 || status=$?
    : >"$work/err"
  else
    setsid -w env PATH="$bin" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  fi
  out="$(<"$work/out")"
  err="$(<"$work/err")"
  log="$(tr '\n' ';' <"$STATE/log")"
  log="${log%;}"
}

# Each case: name | uid | sudo | terminal | installed | foreign architectures | apt fails |
# lists | exit status | the log, ';' between commands | parts of the message, ';' between.
install_ab="apt-get install -y --no-install-recommends"
while IFS='|' read -r name uid sudo terminal installed foreign apt lists want_status want_log want_said; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086 # the lists are words
  run_case "$uid" "$sudo" "$terminal" "$installed" "$foreign" "$apt" "$tree/tools/ensure_packages" $lists
  before=$failed
  [ "$status" = "$want_status" ] || fail "$name" "exit status $status, not $want_status"
  want_log="${want_log//INSTALL/$install_ab}"
  [ "$log" = "$want_log" ] || fail "$name" "ran [$log], not [$want_log]"
  if [ "$terminal" = no ]; then
    [ -z "$out" ] || fail "$name" "wrote to standard output: $out"
    said="$err"
  else
    said="$out"
  fi
  IFS=';' read -ra parts <<<"${want_said//INSTALL/$install_ab}"
  for part in ${parts[@]+"${parts[@]}"}; do
    [[ "$said" == *"$part"* ]] || fail "$name" "did not say [$part] in: $said"
  done
  [ -n "$want_said" ] || [ -z "$said" ] || fail "$name" "said something: $said"
  [ "$failed" != "$before" ] || passed=$((passed + 1))
done <<'CASES'
everything_installed_does_nothing|1000|none|no|cmake libfoo-dev libbar-dev||no|base|0||
a_package_of_every_architecture_counts|1000|none|no|cmake:all libfoo-dev libbar-dev||no|base|0||
root_installs_only_the_missing_once_each|0|none|no|cmake||no|base extra|0|apt-get update;INSTALL libfoo-dev libbar-dev libbaz-dev|Installing the missing Debian packages: libfoo-dev libbar-dev libbaz-dev
another_architecture_does_not_count|0|none|no|cmake libfoo-dev:arm64 libbar-dev|arm64|no|base|0|apt-get update;INSTALL libfoo-dev|Installing
foreign_packages_add_their_architecture_first|0|none|no|cmake libfoo-dev libbar-dev||no|base cross|0|dpkg --add-architecture arm64;apt-get update;INSTALL gcc-cross libfoo-dev:arm64 libbar-dev:arm64|Installing
a_known_architecture_is_not_added_again|0|none|no|cmake libfoo-dev libbar-dev|arm64|no|cross|0|apt-get update;INSTALL gcc-cross libfoo-dev:arm64 libbar-dev:arm64|Installing
sudo_without_a_password|1000|passwordless|no|cmake||no|base|0|sudo;apt-get update;sudo;INSTALL libfoo-dev libbar-dev|Installing
sudo_asks_for_its_password_at_the_terminal|1000|password|yes|cmake||no|base|0|sudo;apt-get update;sudo;INSTALL libfoo-dev libbar-dev|Installing
sudo_with_a_password_and_no_terminal|1000|password|no|cmake||no|base|1||cannot install them;  libfoo-dev libbar-dev;Install them as root with:;  apt-get update && INSTALL libfoo-dev libbar-dev
neither_root_nor_sudo|1000|none|no|cmake||no|base|1||cannot install them;  libfoo-dev libbar-dev;  apt-get update && INSTALL libfoo-dev libbar-dev
the_command_adds_the_architecture_too|1000|none|no|cmake libfoo-dev libbar-dev||no|cross|1||  gcc-cross libfoo-dev:arm64 libbar-dev:arm64;  dpkg --add-architecture arm64 && apt-get update && INSTALL gcc-cross libfoo-dev:arm64 libbar-dev:arm64
sudo_refuses_this_user|1000|refused|yes|cmake||no|base|1||Installing them failed;  apt-get update && INSTALL libfoo-dev libbar-dev
the_installation_fails|0|none|no|cmake||yes|base|1|apt-get update;INSTALL libfoo-dev libbar-dev|Installing them failed;  libfoo-dev libbar-dev;  apt-get update && INSTALL libfoo-dev libbar-dev
an_unknown_list|0|none|no|||no|base nosuch|2||no package list named 'nosuch'
CASES

# --- The libraries of an architecture that are unpacked, not installed -----------------------
cp "$root/tools/unpack_packages" "$tree/tools/"
printf '%s\n' gcc-s390x >"$tree/tools/packages/s390x.txt"
printf '%s\n' '# the libraries' libfoo-dev 'libfoo1  # loaded by the tests' >"$tree/tools/packages/s390x-unpacked.txt"
unpacked="$tree/build/unpacked/s390x"
foo_files="/usr/include/foo.h	foo (= 1.2-3);/usr/lib/s390x-linux-gnu/libfoo.a	foo (= 1.2-3);/usr/lib/s390x-linux-gnu/libfoo.so.1	foo (= 1.2-3)"
download="apt-get download libfoo-dev:s390x libfoo1:s390x"

# Each case: name | uid | sudo | installed | foreign architectures | apt fails | left from before
# (nothing, same: unpacked from this list, other: from another list) | exit status | the log |
# the sources list, ';' between lines ("none": no list).
while IFS='|' read -r name uid sudo installed foreign apt before want_status want_log want_sources; do
  [ -n "$name" ] || continue
  rm -rf "$tree/build"
  case "$before" in
    same | other)
      mkdir -p "$unpacked/root"
      echo "left from before" >"$unpacked/root/stale"
      printf '/stale\tstale (= 0)\n' >"$unpacked/sources.txt"
      if [ "$before" = same ]; then echo "libfoo-dev libfoo1"; else echo "libfoo-dev"; fi >"$unpacked/unpacked-from"
      ;;
  esac
  run_case "$uid" "$sudo" no "$installed" "$foreign" "$apt" "$tree/tools/ensure_packages" s390x
  before_failed=$failed
  [ "$status" = "$want_status" ] || fail "$name" "exit status $status, not $want_status: $err"
  want_log="${want_log//INSTALL/$install_ab}"
  want_log="${want_log//DOWNLOAD/$download}"
  [ "$log" = "$want_log" ] || fail "$name" "ran [$log], not [$want_log]"
  [ -z "$out" ] || fail "$name" "wrote to standard output: $out"
  sources=none
  [ ! -f "$unpacked/sources.txt" ] || sources="$(tr '\n' ';' <"$unpacked/sources.txt")"
  sources="${sources%;}"
  want_sources="${want_sources//FOO/$foo_files}"
  [ "$sources" = "$want_sources" ] || fail "$name" "sources [$sources], not [$want_sources]"
  if [ "$want_sources" = "$foo_files" ]; then
    [ "$(cat "$unpacked/root/usr/lib/s390x-linux-gnu/libfoo.a" 2>/dev/null)" = "from $unpacked/debs/libfoo-dev.deb" ] ||
      fail "$name" "libfoo.a is not unpacked from its package into the tree"
    [ ! -e "$unpacked/root/stale" ] || fail "$name" "what was unpacked from another list is left"
  fi
  [ "$failed" != "$before_failed" ] || passed=$((passed + 1))
done <<CASES
the_architecture_is_added_and_the_libraries_unpacked|0|none|gcc-s390x||no|nothing|0|dpkg --add-architecture s390x;apt-get update;DOWNLOAD|FOO
a_known_architecture_is_only_downloaded|0|none|gcc-s390x|s390x|no|nothing|0|DOWNLOAD|FOO
the_cross_tools_are_installed_first|0|none||s390x|no|nothing|0|apt-get update;INSTALL gcc-s390x;DOWNLOAD|FOO
through_sudo|1000|passwordless|gcc-s390x||no|nothing|0|sudo;dpkg --add-architecture s390x;sudo;apt-get update;DOWNLOAD|FOO
the_same_list_unpacked_before_is_kept|1000|none|gcc-s390x|s390x|no|same|0||/stale	stale (= 0)
another_list_unpacked_before_is_replaced|1000|none|gcc-s390x|s390x|no|other|0|DOWNLOAD|FOO
a_failed_download_leaves_no_list|0|none|gcc-s390x|s390x|yes|nothing|100|DOWNLOAD|none
CASES

# --- What tools/run and tools/check ask for, from the repository's own lists ---------------
list_packages() {
  local list words=()
  for list in "$@"; do
    while IFS= read -r line; do
      read -ra line_words <<<"${line%%#*}"
      words+=(${line_words[@]+"${line_words[@]}"})
    done <"$root/tools/packages/$list.txt"
  done
  echo "${words[*]}"
}

while IFS='|' read -r name lists words; do
  # shellcheck disable=SC2086 # the command is words
  run_case 1000 none no "" "" no "$root/tools/"$words
  before=$failed
  # shellcheck disable=SC2086 # the lists are words
  expected="  $(list_packages $lists)"
  [ "$status" = 1 ] || fail "$name" "exit status $status, not 1"
  [ -z "$out" ] || fail "$name" "wrote to standard output: $out"
  [ -z "$log" ] || fail "$name" "ran [$log]"
  grep -qxF -- "$expected" <<<"$err" || fail "$name" "did not ask for [$expected] in: $err"
  [ "$failed" != "$before" ] || passed=$((passed + 1))
done <<'CASES'
run_needs_only_what_the_program_needs|program|run
check_needs_the_tests_too|program tests|check
check_sanitize_needs_the_same|program tests|check sanitize
check_aarch64_needs_the_cross_tools|program aarch64|check aarch64
check_i386_needs_the_i386_libraries|program i386|check i386
check_s390x_needs_the_cross_tools_first|program s390x|check s390x
CASES

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
