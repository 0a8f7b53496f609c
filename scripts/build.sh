#!/usr/bin/env bash
# Builds both Windows builds: build/i686 (the product) and build/x86_64 (run here).
# Usage: scripts/build.sh [i686|x86_64]...   (default: both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
archs=("$@"); ((${#archs[@]})) || archs=(x86_64 i686)
# Clones and worktrees share one compiler cache: paths are taken relative to the clone.
launcher=""
if command -v ccache >/dev/null; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
for arch in "${archs[@]}"; do
  dir="$root/build/$arch"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" $launcher >/dev/null
  fi
  cmake --build "$dir" -- -j2
done
