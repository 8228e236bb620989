#!/usr/bin/env bash
# The Debian package: its name and version, the contents list (`dpkg-deb -c`), dependencies from
# the libraries it links, the copyright file and the changelog as Debian keeps them, executables
# stripped by the packaging with no .comment section and built hardened, and a zabc that runs
# straight out of the unpacked package.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || fail "$(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$work/out/zabcompiler_${version}_$arch.deb
[[ -f $deb ]] || fail "no $(basename "$deb") among: $(ls "$work/out")"

id=org.zabcompiler.ZabCompiler
expected="./usr/bin/ZabCompiler
./usr/bin/zabc
./usr/share/applications/$id.desktop
./usr/share/bash-completion/completions/zabc
./usr/share/doc/zabcompiler/HACKING.md
./usr/share/doc/zabcompiler/README.md
./usr/share/doc/zabcompiler/changelog.gz
./usr/share/doc/zabcompiler/copyright
./usr/share/lintian/overrides/zabcompiler
./usr/share/zabcompiler/vscode/README.md
./usr/share/zabcompiler/vscode/language-configuration.json
./usr/share/zabcompiler/vscode/package.json
./usr/share/zabcompiler/vscode/syntaxes/zm4-text.tmLanguage.json
./usr/share/zabcompiler/vscode/syntaxes/zm4.tmLanguage.json
./usr/share/zabcompiler/vscode/tasks/tasks.json
./usr/share/doc/zabcompiler/examples/Ninshiki.csv
./usr/share/doc/zabcompiler/examples/walk_named.TXT
./usr/share/doc/zabcompiler/examples/walk_named.ZM4
./usr/share/doc/zabcompiler/examples/wave.ZM4
./usr/share/doc/zabcompiler/examples/wave_arm.ZM4
./usr/share/fish/vendor_completions.d/zabc.fish
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/22x22/apps/$id.png
./usr/share/icons/hicolor/24x24/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/ZabCompiler.1.gz
./usr/share/man/man1/zabc.1.gz
./usr/share/metainfo/$id.metainfo.xml
./usr/share/mime/packages/$id.xml
./usr/share/zsh/vendor-completions/_zabc"
# The user's guide as in the source tree, beside the README that links it.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
expected+=$'\n'$(cd "$source_dir/docs" && ls | sed 's|^|./usr/share/doc/zabcompiler/docs/|')
# Files only (directories are implied); owned by root, executables executable.
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
[[ $actual == "$(LC_ALL=C sort <<<"$expected")" ]] ||
  fail "package contents differ:"$'\n'"$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual"))"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $2 != "root/root" {bad = 1; print} END {exit bad}' ||
  fail "files not owned by root"
for exe in ./usr/bin/ZabCompiler ./usr/bin/zabc; do
  dpkg-deb -c "$deb" | awk -v f="$exe" '$6 == f && $1 == "-rwxr-xr-x" {found = 1} END {exit !found}' ||
    fail "$exe is not an executable"
done

[[ $(dpkg-deb -f "$deb" Package) == zabcompiler ]] || fail "Package field"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version field"
expected_description="compiler of ZM4 robot programs into binary programs
 Compiles a ZM4 program of the first-generation humanoid robot, with every
 program it calls, into one binary program for the second generation; writes
 it as a .BIN file or into the robot's STARTUP.BIN, and sends it to the robot
 for an immediate run.
 The package holds the ZabCompiler window and the zabc command line."
[[ $(dpkg-deb -f "$deb" Description) == "$expected_description" ]] ||
  fail "Description: $(dpkg-deb -f "$deb" Description)"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libcurl4 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == "qt6-translations-l10n, fonts-noto-cjk" ]] || fail "Recommends: $recommends"

dpkg-deb -x "$deb" "$work/root"
[[ $("$work/root/usr/bin/zabc" --version | head -n 1) == "zabc (ZabCompiler) $version" ]] ||
  fail "zabc --version from the package"

# The copyright file in the machine-readable form, naming the project's licence and those of
# what the programs link or have compiled in; the changelog gzipped, of this version.
doc=$work/root/usr/share/doc/zabcompiler
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: no Format line"
grep -qx 'Upstream-Name: ZabCompiler' "$doc/copyright" || fail "copyright: no Upstream-Name"
for license in Expat BSD-3-clause LGPL-3 curl; do
  grep -qx "License: $license" "$doc/copyright" || fail "copyright: no $license licence"
done
changes=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - 2>&1) || fail "changelog: $changes"
grep -qx "Version: $version" <<<"$changes" || fail "changelog: $changes"
grep -qx "Maintainer: $(dpkg-deb -f "$deb" Maintainer)" <<<"$changes" || fail "changelog maintainer"

# Stripped, without the .comment section, and hardened: fortified calls, bound at start-up.
for program in zabc ZabCompiler; do
  exe=$work/root/usr/bin/$program
  sections=$(LC_ALL=C readelf -SW "$exe")
  for section in .symtab .debug_info .comment; do
    ! grep -qE " \\$section +" <<<"$sections" || fail "$program keeps $section"
  done
  # (Read whole first: grep -q ending the pipe early would fail it under pipefail.)
  dynamic=$(LC_ALL=C readelf -dW "$exe")
  grep -qE 'FLAGS.*BIND_NOW' <<<"$dynamic" || fail "$program is not bound at start-up (-z now)"
  headers=$(LC_ALL=C readelf -lW "$exe")
  grep -q GNU_RELRO <<<"$headers" || fail "$program has no read-only relocations"
  symbols=$(LC_ALL=C readelf -sW --dyn-syms "$exe")
  grep -qE ' __[a-z]+_chk@' <<<"$symbols" ||
    fail "$program calls no fortified function (-D_FORTIFY_SOURCE)"
done
echo "package $(basename "$deb") holds what it should"
