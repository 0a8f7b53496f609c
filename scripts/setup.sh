#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing for those present.
# Also fetches, without installing it, the QEMU that runs 32-bit Wine here
# (see qemu_user_ready below). Quick when everything is already there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES=(
  cmake ninja-build g++ googletest            # native unit tests
  ccache                                      # rebuilds of unchanged sources, across clones
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools   # cross builds
  wine64 xvfb xdotool x11-utils imagemagick   # running and looking at the program
  wine32:i386                                 # running the 32-bit product (through QEMU),
  libcups2:i386                               # ... with the printers and the X extensions
  libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386   # that 64-bit Wine has
  libxinerama1:i386 libxfixes3:i386 libxcomposite1:i386
  python3 python3-pefile                      # checking the product's PE file
  nlohmann-json3-dev                          # JSON for the stand-in runtime's engine
  chromium                                    # the stand-in runtime's page engine
  cups printer-driver-cups-pdf poppler-utils  # a printer for Wine, and reading what it printed
  fonts-dejavu-core
  wixl msitools osslsigncode zip unzip openssl   # the Windows packages (scripts/package.sh)
)

SUDO=""; [ "$(id -u)" = 0 ] || SUDO="sudo"

installed() { dpkg-query -W -f='${Status}\n' "$@" 2>/dev/null | grep -c "install ok installed"; }
missing=()
if [ "$(installed "${PACKAGES[@]}")" != "${#PACKAGES[@]}" ]; then
  for p in "${PACKAGES[@]}"; do
    [ "$(installed "$p")" = 1 ] || missing+=("$p")
  done
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  # Another apt run (another clone's set-up) may hold the lock: wait for it.
  lock=(-o DPkg::Lock::Timeout=900)
  $SUDO apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ---- QEMU user mode for 32-bit x86 programs -----------------------------------
# This machine cannot run 32-bit x86 code, so 32-bit Wine runs through
# qemu-i386 (scripts/i686-run.sh). The release's own QEMU is far too slow for
# Wine; the one of the release's backports suite works. It is downloaded with
# apt into a private state folder (the system's apt sources and package
# database stay untouched) and unpacked, not installed: build/qemu/qemu-i386.

# The archive address the machine's apt sources use for the release itself
# (one-line *.list files and deb822 *.sources files).
archive_uri() {
  local codename=$1 f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v c="$codename" '$1 == "deb" {
        i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i + 1) == c) { print $i; exit } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v c="$codename" 'function flush() {
          if (!done && uris != "" && index(" " suites " ", " " c " ")) { split(uris, u, " "); print u[1]; done = 1; exit }
          uris = ""; suites = "" }
        /^[ \t]*$/ { flush(); next }
        /^URIs:/ { uris = $0; sub(/^URIs:[ \t]*/, "", uris) }
        /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
        END { flush() }' "$f"
  done
}

qemu_user_ready() {
  local dir=$root/build/qemu
  [ -x "$dir/qemu-i386" ] && return 0
  local codename uri apt_dir
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(archive_uri "$codename" | head -1)
  [ -n "$uri" ] || { echo "setup: no apt source for $codename found in /etc/apt"; return 1; }
  echo "setup: fetching qemu-user from $codename-backports ($uri) into $dir"
  apt_dir=$root/build/qemu-apt
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  echo "deb [arch=$(dpkg --print-architecture) signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "$uri $codename-backports main" >"$apt_dir/sources.list"
  local opts=(
    -o Dir::State="$apt_dir/state" -o Dir::State::status=/var/lib/dpkg/status
    -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/parts" -o Debug::NoLocking=1 -o APT::Sandbox::User=root
  )
  apt-get "${opts[@]}" update -qq
  (cd "$apt_dir" && apt-get "${opts[@]}" download -qq qemu-user)
  # Only the statically linked qemu-i386 is kept.
  dpkg-deb -x "$apt_dir"/qemu-user_*.deb "$apt_dir/unpacked"
  mkdir -p "$dir"
  mv "$apt_dir/unpacked/usr/bin/qemu-i386" "$dir/qemu-i386.new"
  "$dir/qemu-i386.new" --version | head -1
  mv "$dir/qemu-i386.new" "$dir/qemu-i386"
  rm -rf "$apt_dir"
}

qemu_user_ready
