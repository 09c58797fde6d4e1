#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only when one is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qtbase5-dev
  libcairo2-dev libfontconfig-dev fonts-dejavu-core zlib1g-dev poppler-utils
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libx264-dev libvpx-dev ffmpeg
  libcli11-dev nlohmann-json3-dev libpcre2-dev libpugixml-dev libxxhash-dev libhdf5-dev libsimdjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3-dev python3-pybind11 pybind11-dev python3-numpy python3-pandas python3-pytest
  python3-setuptools python3-pip python3-venv
  chromium
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
