#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing for those present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ googletest            # native unit tests
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools   # cross builds
  wine64 xvfb xdotool x11-utils imagemagick   # running and looking at the program
  python3 python3-pefile                      # checking the product's PE file
  nlohmann-json3-dev                          # JSON for the stand-in runtime's engine
  chromium                                    # the stand-in runtime's page engine
  cups printer-driver-cups-pdf poppler-utils  # a printer for Wine, and reading what it printed
  fonts-dejavu-core
  wixl msitools osslsigncode zip unzip openssl   # the Windows packages (scripts/package.sh)
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
