#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only what is
# missing): scripts/deps.sh [--debug-python]
# --debug-python adds Debian's debug interpreter (python3-dbg, with its
# headers), which the leak hunt builds for and runs under.
# As root it runs apt-get itself, else through sudo; without sudo it says what
# to install and exits non-zero.
set -euo pipefail
packages=(cmake ninja-build g++ python3 python3-dev python3-pytest python3-pytest-xdist libgtest-dev)
if [ "${1:-}" = "--debug-python" ]; then packages+=(python3-dbg); shift; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    cat >&2 <<EOF
deps.sh: these Debian packages are missing: ${missing[*]}
They cannot be installed from here: this is not root and sudo is not available.
Install them as root, then run the command again:

    apt-get update && apt-get install -y ${missing[*]}

EOF
    exit 1
  fi
  apt=(sudo "${apt[@]}")
fi
echo "Installing: ${missing[*]}"
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq "${missing[@]}"
