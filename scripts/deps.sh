#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only what is
# missing): scripts/deps.sh [--debug-python] [--test-path DIR]
# Debian's pytest and pytest-xdist are pure Python; with the pure-Python
# packages they need before 3.11 (TEST_PATH_PACKAGES, which the tests' own
# TOML reading needs too) they run on the other interpreter levels as well.
# --debug-python adds Debian's debug interpreter (python3-dbg, with its
# headers), which the leak hunt builds for and runs under.
# --test-path DIR then lays DIR anew with links to the top-level modules and
# metadata folders of TEST_PATH_PACKAGES: another level's interpreter runs
# pytest with DIR alone on its path.
# As root it runs apt-get itself, else through sudo; without sudo it says what
# to install and exits non-zero.
set -euo pipefail
# What the other levels' pytest imports, pytest and xdist included:
# scripts/test.sh puts these packages alone (not the rest of dist-packages,
# whose compiled modules are the system interpreter's) on their path.
TEST_PATH_PACKAGES=(python3-pytest python3-pytest-xdist python3-attr python3-execnet python3-iniconfig
  python3-more-itertools python3-packaging python3-pluggy python3-py python3-exceptiongroup
  python3-tomli python3-importlib-metadata python3-zipp python3-typing-extensions)
packages=(cmake ninja-build g++ python3 python3-dev libgtest-dev "${TEST_PATH_PACKAGES[@]}")
if [ "${1:-}" = "--debug-python" ]; then packages+=(python3-dbg); shift; fi
test_path=""
if [ "${1:-}" = "--test-path" ]; then test_path="$2"; shift 2; fi

lay_test_path() {
  [ -n "$test_path" ] || return 0
  rm -rf "$test_path"
  mkdir -p "$test_path"
  local site=/usr/lib/python3/dist-packages entry
  dpkg-query -L "${TEST_PATH_PACKAGES[@]}" | grep -E "^$site/[^/]+$" | sort -u |
    while read -r entry; do ln -s "$entry" "$test_path/"; done
}
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then lay_test_path; exit 0; fi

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
lay_test_path
