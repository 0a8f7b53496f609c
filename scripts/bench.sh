#!/usr/bin/env bash
# Runs the benchmarks: installs what is missing, builds the x86_64 build and
# runs each benchmark program of build/x86_64/bench under wine64 in a private
# Xvfb display, with a Wine prefix of its own (build/wineprefix-bench).
# They print figures and ratios against a baseline measured in the same run.
#   scripts/bench.sh [--runs N]     (arguments go to app_bench.exe)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
exec </dev/null
logs=$root/build/bench-logs

scripts/setup.sh
scripts/build.sh x86_64
mkdir -p "$logs"

export MIREL_ROOT=$root
export WINEPREFIX=$root/build/wineprefix-bench
# shellcheck source=SCRIPTDIR/wine-env.sh
source scripts/wine-env.sh

xvfb_pid=""
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT

xvfb_start_free "$logs/xvfb.log" || exit 1

wine_prefix_ready
/usr/lib/wine/wineserver64 -p 2>/dev/null || true  # keep it warm between starts

bench_dir=build/x86_64/bench
status=0
/usr/lib/wine/wine64 "$bench_dir/app_bench.exe" "$@" || status=1
# Benchmarks of the stand-in runtime's Chromium engine, when they are built.
for program in "$bench_dir"/chromium_*.exe; do
  [ -f "$program" ] || continue
  command -v chromium >/dev/null || { echo "bench: no chromium, skipping $program"; continue; }
  echo
  /usr/lib/wine/wine64 "$program" || status=1
done

# The packages: their sizes, and how long msiexec takes under Wine to install
# and to remove the x86_64 MSI (with the stand-in's runtime files).
echo
echo "packages (scripts/package.sh):"
packages=$root/build/bench-packages
rm -rf "$packages"
for arch in i686 x86_64; do
  scripts/package.sh --arch "$arch" --runtime "build/$arch/runtime" --out "$packages" >/dev/null || status=1
done
for file in "$packages"/*; do
  printf '  %-44s %9d bytes\n' "$(basename "$file")" "$(stat -c %s "$file")"
done
printf '  %-44s %9d bytes (unstripped build: %d)\n' "i686 Mirel_Relatorios.exe packaged" \
  "$(unzip -p "$packages/Mirel_Relatorios-1.0.0.0-win32.zip" Mirel_Relatorios/Mirel_Relatorios.exe | wc -c)" \
  "$(stat -c %s build/i686/runtime/Mirel_Relatorios.exe)"
msi="Z:${packages//\//\\}\\Mirel_Relatorios-1.0.0.0-win64.msi"
timed() {  # LABEL COMMAND...: prints the command's wall time
  local label=$1 start
  shift
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || status=1
  printf '  %-44s %9.2f s\n' "$label" "$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { print ns / 1e9 }')"
}
timed "msiexec /i /qn (install, x86_64 MSI)" /usr/lib/wine/wine64 msiexec /i "$msi" /qn
timed "msiexec /x /qn (uninstall)" /usr/lib/wine/wine64 msiexec /x "$msi" /qn
exit "$status"
