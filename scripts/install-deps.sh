#!/usr/bin/env bash
# Installs, from Debian packages, what the named sets need and the machine lacks. Made for Debian 12
# (bookworm), whose package names these are. Each make target names only the sets it uses:
#   scripts/install-deps.sh SET...
#   build      the Linux build and its suites (make, make test, make run, make package)
#   bench      Google Benchmark (make bench, and ZAB_BENCH=ON)
#   asan       clang with its sanitizer and libFuzzer runtimes (make test-asan, with build)
#   fuzz       the core's libraries and clang, without Qt (make fuzz)
#   windows    the MinGW cross compiler, GoogleTest's sources and Wine, and the host's compiler
#              and Qt for the icon tool that draws ZabCompiler.exe's icon (cmake/icon) (make
#              windows, make test-windows)
#   lintian    lintian (make package-check, with build)
#   vscode     Node.js and npm (make vscode; vsce itself comes from the npm registry)
#   screenshots Xvfb (scripts/screenshots.sh)
# Without a set: build.
set -euo pipefail

packages_of() {
  case $1 in
    build)
      echo build-essential cmake pkg-config \
           qt6-base-dev qt6-translations-l10n qt6-l10n-tools qt6-svg-dev \
           libcurl4-openssl-dev libcli11-dev nlohmann-json3-dev \
           libgtest-dev libgmock-dev fonts-noto-cjk clang-format python3 \
           desktop-file-utils appstream shared-mime-info dpkg-dev man-db zsh fish ;;
    bench) echo libbenchmark-dev ;;
    asan) echo clang libclang-rt-14-dev ;;
    fuzz)
      echo build-essential cmake pkg-config libcurl4-openssl-dev libcli11-dev nlohmann-json3-dev \
           clang libclang-rt-14-dev ;;
    windows)
      echo cmake make python3 libcli11-dev nlohmann-json3-dev \
           g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64 \
           g++ qt6-base-dev ;;
    lintian) echo lintian ;;
    # A Node.js from elsewhere (NodeSource's carries its own npm) serves as well as Debian's.
    vscode) command -v node >/dev/null && command -v npx >/dev/null || echo nodejs npm ;;
    screenshots) echo xvfb xauth ;;
    *) echo "install-deps: unknown set '$1' (build, bench, asan, fuzz, windows, lintian, vscode," \
            "screenshots)" >&2
       return 1 ;;
  esac
}

sets=("$@")
[[ ${#sets[@]} -gt 0 ]] || sets=(build)
packages=()
for set in "${sets[@]}"; do
  list=$(packages_of "$set")
  read -r -a more <<<"$list"
  packages+=("${more[@]}")
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
if [[ $codename != bookworm ]]; then
  echo "install-deps: made for Debian 12 (bookworm); this is '${codename:-unknown}':" \
       "package names may differ" >&2
fi
echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
