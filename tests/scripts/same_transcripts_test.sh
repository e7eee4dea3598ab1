#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program built for another processor, run under its emulator, writes the same transcript
# byte for byte and ends with the same exit code as the program built for this machine: on
# the whole-run seeds of the fuzzer (the first byte chooses NO87 as the fuzzer reads it) and
# on seeded random dialogues of every size, whose numbers exercise the arithmetic. There the
# build machine may compute on its hardware and the other one in software; error reports
# carry their addresses.
#
# usage: same_transcripts_test.sh SEED_DIR HOST_PROGRAM TARGET_PROGRAM [EMULATOR WORD...]
set -euo pipefail
seeds="$1"
host="$2"
target="$3"
shift 3
emulator=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
compared=0
differing=0

# Runs one program on `$work/input` with no controlling terminal (so the key waits do not
# wait) and NO87 as given: "-" for unset.
run() {
  local no87="$1" out="$2"
  shift 2
  local status=0
  if [ "$no87" = "-" ]; then
    env -u NO87 setsid -w "$@" <"$work/input" >"$out" || status=$?
  else
    env NO87="$no87" setsid -w "$@" <"$work/input" >"$out" || status=$?
  fi
  echo "$status"
}

compare() {
  local name="$1" no87="$2"
  local host_status target_status
  host_status="$(run "$no87" "$work/host" "$host")"
  target_status="$(run "$no87" "$work/target" "${emulator[@]}" "$target")"
  compared=$((compared + 1))
  if [ "$host_status" != "$target_status" ] || ! cmp -s "$work/host" "$work/target"; then
    differing=$((differing + 1))
    echo "DIFFERENT: $name (exit codes $host_status and $target_status)"
    cmp "$work/host" "$work/target" || true
  fi
}

for seed in "$seeds"/*; do
  first="$(head -c 1 "$seed" | od -An -tu1 | tr -d ' ')"
  if [ "${first:-128}" -ge 128 ]; then
    tail -c +2 "$seed" >"$work/input"
    compare "seed $(basename "$seed")" -
  else
    # The value ends before a zero byte, as an environment's must.
    no87=""
    IFS= read -r -d '' no87 < <(tail -c +2 "$seed" | head -c "$first") || true
    tail -c +$((first + 2)) "$seed" >"$work/input"
    compare "seed $(basename "$seed")" "$no87"
  fi
done

# Random systems: N from 1 to 10, coefficients with up to nine digits, a sign, a point and an
# exponent, so that pivots, quotients and their stores round in every way and some runs end in
# Overflow or Division by zero.
for dialogue in $(seq 1 200); do
  awk -v seed="$dialogue" 'BEGIN {
    srand(seed)
    n = 1 + int(rand() * 10)
    printf "%d\r\n", n
    for (k = 0; k < n * (n + 1); k++) {
      digits = 1 + int(rand() * 9)
      text = (rand() < 0.3) ? "-" : ""
      for (d = 0; d < digits; d++) text = text int(rand() * 10)
      if (rand() < 0.5) text = substr(text, 1, length(text) - 1) "." substr(text, length(text))
      if (rand() < 0.2) text = text "E" int(rand() * 19 - 9)
      if (rand() < 0.05) text = "0"
      printf "%s\r\n", text
    }
  }' >"$work/input"
  compare "random dialogue $dialogue" -
done

echo "$compared transcripts compared, $differing different"
[ "$differing" -eq 0 ]
