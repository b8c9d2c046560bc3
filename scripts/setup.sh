# Shared by scripts/run and scripts/test: installs what is missing and
# configures a build directory. Sourced, not run.
set -euo pipefail

VELM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VELM_PACKAGES=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev libsdl2-dev
  clang libclang-rt-dev
  tmux xvfb x11-utils x11-apps xdotool procps util-linux strace hyperfine
  console-setup-linux
  libpng-dev libstb-dev libsixel-dev libsixel-bin xterm libboost-math-dev
  libcli11-dev libsimdjson-dev nlohmann-json3-dev
  ngspice python3-scikit-rf
  python3 imagemagick g++-mingw-w64-x86-64-posix wine wine64
  emscripten chromium
  libeigen3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest
)

velm_install_packages() {
  local missing=() p
  for p in "${VELM_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# velm_configure DIR [cmake options...]: configures once, then only builds.
velm_configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$VELM_ROOT" -B "$dir" -G Ninja "$@"
  fi
}

# puppeteer-core for the page's tests, from tests/web's lock file, once per
# change of it; it drives Debian's Chromium and downloads no browser.
velm_install_page_test_modules() {
  local dir=$VELM_ROOT/tests/web
  # Debian's nodejs comes without npm (a Node from elsewhere may bring its own).
  if ! command -v npm >/dev/null; then
    VELM_PACKAGES+=(npm)
    velm_install_packages
  fi
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
  fi
}
