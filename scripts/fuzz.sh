#!/usr/bin/env bash
# Fuzzes the parsers that read outside input (clang's libFuzzer with the
# address and undefined-behaviour sanitizers), each for a bounded time:
#   fuzz_pe_image      the PE reader of the start-up check (libcef.dll's header,
#                      resource directory and version resource)
#   fuzz_command_line  how the program splits its command line
# Not part of scripts/test.sh or CI. Installs clang and its runtime libraries
# when missing. A crash leaves its input in build/fuzz/crashes/ and ends with
# exit code 1: turn it into a unit test.
# Usage: scripts/fuzz.sh [seconds per target]   (default 120)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-120}
dir=$root/build/fuzz

missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ -f "$dir/build.ninja" ] ||
  CC=clang CXX=clang++ cmake -S "$root/tests/unit" -B "$dir" -G Ninja -DMIREL_FUZZ=ON >/dev/null
cmake --build "$dir" -- -j2

mkdir -p "$dir/corpus/fuzz_pe_image" "$dir/corpus/fuzz_command_line" "$dir/crashes"
"$dir/fuzz/fuzz_seeds" "$dir/corpus/fuzz_pe_image"

status=0
for target in fuzz_pe_image fuzz_command_line; do
  echo "fuzz: $target for ${seconds}s"
  if ! "$dir/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$target-" "$dir/corpus/$target" >"$dir/$target.log" 2>&1; then
    echo "fuzz: $target FAILED (see $dir/$target.log and $dir/crashes/)"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$dir/$target.log" | tail -2 || true
done
exit "$status"
