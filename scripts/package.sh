#!/usr/bin/env bash
# Builds the packages that put Mirel_Relatorios on Windows PCs, into dist/:
#   Mirel_Relatorios-1.0.0.0-win32.msi    per-machine installer into the program-files
#                                         folder's Mirel_Relatorios\ (win64: --arch x86_64)
#   Mirel_Relatorios-1.0.0.0-win32.zip    the same files in one folder, to run where unpacked
#   Mirel_Relatorios-1.0.0.0-win32.debug  the executable's symbols (it is packaged stripped)
# Without --runtime the packages hold the executable and a text naming the runtime
# files that go beside it, and their names say "-noruntime".
#
# Usage: scripts/package.sh [--arch i686|x86_64] [--runtime DIR] [--sign CERT.pem KEY.pem] [--out DIR]
#   --arch     i686 (the product, default) or x86_64 (the build tested here)
#   --runtime  a folder with the runtime's files; refused, with the program's own
#              message, when the program would refuse it at start
#   --sign     Authenticode (SHA-256) signature of the executable and of the MSI
#   --out      where the packages go (default: dist/ of this clone)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
version=1.0.0.0
arch=i686
runtime=""
cert=""
key=""
out=$root/dist

usage() { sed -n 's/^# Usage: //p' "${BASH_SOURCE[0]}" >&2; exit 2; }
while (($#)); do
  case $1 in
    --arch) arch=${2:-}; shift 2 ;;
    --runtime) runtime=${2:-}; shift 2 ;;
    --sign) cert=${2:-}; key=${3:-}; shift 3 || usage ;;
    --out) out=${2:-}; shift 2 ;;
    *) usage ;;
  esac
done
[ "$arch" = i686 ] || [ "$arch" = x86_64 ] || usage
if [ -n "$cert" ]; then
  [ -f "$cert" ] && [ -f "$key" ] || { echo "package: no certificate or key file: $cert $key" >&2; exit 2; }
fi

case $arch in
  i686) platform=win32 wixl_arch=x86 bits=32 ;;
  x86_64) platform=win64 wixl_arch=x64 bits=64 ;;
esac
base=Mirel_Relatorios-$version-$platform
name=$base
[ -n "$runtime" ] || name=$base-noruntime

# The program's own start-up rules, built natively from its sources.
tool_dir=$root/build/tools/check_runtime
[ -f "$tool_dir/build.ninja" ] ||
  cmake -S "$root/tools/check_runtime" -B "$tool_dir" -G Ninja >/dev/null
cmake --build "$tool_dir" >/dev/null
check_runtime=$tool_dir/check_runtime

if [ -n "$runtime" ]; then
  [ -d "$runtime" ] || { echo "package: no runtime folder $runtime" >&2; exit 1; }
  if ! message=$("$check_runtime" --arch "$arch" "$runtime"); then
    echo "package: the program would refuse the runtime folder $runtime:" >&2
    printf '%s\n' "$message" >&2
    exit 1
  fi
fi

build_log=$root/build/package-build-$arch.log
mkdir -p "$root/build"
"$root/scripts/build.sh" "$arch" >"$build_log" 2>&1 || { cat "$build_log" >&2; exit 1; }
program=$root/build/$arch/runtime/Mirel_Relatorios.exe

work=$root/build/package/$arch
stage=$work/Mirel_Relatorios
rm -rf "$work"
mkdir -p "$stage" "$out"
rm -f "$out/$name.msi" "$out/$name.zip" "$out/$base.debug"

# The executable without its symbols; they go to a file of their own that
# the executable names (GNU debug link), for crash analysis.
objcopy=$arch-w64-mingw32-objcopy
"$objcopy" --only-keep-debug "$program" "$out/$base.debug"
"$objcopy" --strip-all --add-gnu-debuglink="$out/$base.debug" "$program" "$stage/Mirel_Relatorios.exe"

# sign FILE: Authenticode with SHA-256, in place.
sign() {
  osslsigncode sign -certs "$cert" -key "$key" -h sha256 -n "MIREL Relatórios" \
    -in "$1" -out "$1.signed" >/dev/null
  mv "$1.signed" "$1"
}
[ -z "$cert" ] || sign "$stage/Mirel_Relatorios.exe"

if [ -n "$runtime" ]; then
  while IFS= read -r file; do
    file=${file//\\//}
    mkdir -p "$(dirname "$stage/$file")"
    cp "$runtime/$file" "$stage/$file"
  done < <("$check_runtime" --list)
else
  {
    printf 'Mirel_Relatorios needs the files of the CEF runtime 127.3.2 (%s-bit Windows\r\n' "$bits"
    printf 'build) beside Mirel_Relatorios.exe. Take them from the official %s-bit\r\n' "$bits"
    printf 'distribution of CEF 127.3.2 and copy exactly these, keeping the locales folder:\r\n\r\n'
    "$check_runtime" --list | sed 's/$/\r/'
  } >"$stage/CEF-RUNTIME-FILES.txt"
fi

cp "$root/src/app/resources/MAINICON.ico" "$work/"
(
  cd "$work"
  python3 "$root/scripts/package_wxs.py" --arch "$arch" --version "$version" --icon MAINICON.ico \
    Mirel_Relatorios >product.wxs
  wixl -a "$wixl_arch" -o "$out/$name.msi" product.wxs 2> >(grep -v 'unimplemented' >&2)
  zip -qrX "$out/$name.zip" Mirel_Relatorios
)
[ -z "$cert" ] || sign "$out/$name.msi"

for file in "$out/$name.msi" "$out/$name.zip" "$out/$base.debug"; do
  printf 'package: %s (%s bytes)\n' "$file" "$(stat -c %s "$file")"
done
if [ -n "$cert" ]; then
  echo "package: the executable and the MSI are signed with $cert"
else
  echo "package: nothing is signed (no --sign given)"
fi
[ -n "$runtime" ] || echo "package: no runtime files packaged (no --runtime given); see CEF-RUNTIME-FILES.txt"
