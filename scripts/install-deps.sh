#!/usr/bin/env bash
# Installs the Debian 12 packages the console and its tests need. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ccache lld
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev libgl-dev
    libcurl4-openssl-dev libssl-dev libboost-regex-dev
    libcpp-httplib-dev nlohmann-json3-dev rapidjson-dev
    libqrencode-dev libzxing-dev libjpeg-dev qtkeychain-qt6-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    fonts-noto-cjk libfontconfig-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
# sudo starts its command with a clean environment: the variable goes in through env.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${missing[@]}"
