#!/usr/bin/env bash
# cmake --install into an empty prefix: exactly the files a desktop user expects land there, and
# the MIME and desktop databases are refreshed there (never under DESTDIR); the desktop entry, the
# AppStream metadata, the file types and the manual pages pass their checks; the install strips
# only when asked (--strip), and then drops the .comment section too; and the installed window,
# started with a file in an empty home folder, keeps its settings in ~/.config/ZabCompiler and
# writes nothing beside itself.
set -euo pipefail
build=$1
version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.zabcompiler.ZabCompiler
expected="bin/ZabCompiler
bin/zabc
share/applications/$id.desktop
share/bash-completion/completions/zabc
share/doc/zabcompiler/HACKING.md
share/doc/zabcompiler/README.md
share/doc/zabcompiler/changelog.gz
share/doc/zabcompiler/copyright
share/lintian/overrides/zabcompiler
share/zabcompiler/vscode/README.md
share/zabcompiler/vscode/language-configuration.json
share/zabcompiler/vscode/package.json
share/zabcompiler/vscode/syntaxes/zm4-text.tmLanguage.json
share/zabcompiler/vscode/syntaxes/zm4.tmLanguage.json
share/zabcompiler/vscode/tasks/tasks.json
share/fish/vendor_completions.d/zabc.fish
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/22x22/apps/$id.png
share/icons/hicolor/24x24/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/ZabCompiler.1.gz
share/man/man1/zabc.1.gz
share/metainfo/$id.metainfo.xml
share/mime/packages/$id.xml
share/zsh/vendor-completions/_zabc"
# The databases the install refreshed are the system's tools' files, not ours.
installed() {
  (cd "$1" && find . -type f -not -path './share/doc/zabcompiler/examples/*' \
     -not -path './share/doc/zabcompiler/docs/*' \
     \( -path './share/mime/packages/*' -o -not -path './share/mime/*' \) \
     -not -path './share/applications/mimeinfo.cache' | sed 's|^\./||' | LC_ALL=C sort)
}
actual=$(installed "$prefix")
[[ $actual == "$(LC_ALL=C sort <<<"$expected")" ]] ||
  fail "installed files differ:"$'\n'"$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual"))"
diff -r "$source_dir/examples" "$prefix/share/doc/zabcompiler/examples" || fail "examples differ"
# The guide as in the source tree, so that the installed README's links lead somewhere.
diff -r "$source_dir/docs" "$prefix/share/doc/zabcompiler/docs" || fail "the guide differs"

# Installed where the desktop reads it, the file types open with the window at once: the
# databases were refreshed (where their tools are installed). Under DESTDIR, a staging folder
# for a package, nothing but the files themselves.
if command -v update-mime-database >/dev/null; then
  grep -qx 'application/x-zabcompiler-zm4:\*\.zm4' "$prefix/share/mime/globs" ||
    fail "the MIME database was not refreshed"
fi
if command -v update-desktop-database >/dev/null; then
  grep -q "^application/x-zabcompiler-zm4=.*$id.desktop" "$prefix/share/applications/mimeinfo.cache" ||
    fail "the desktop database was not refreshed"
fi
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
staged=$(cd "$work/stage/usr" && find . -type f -not -path './share/doc/zabcompiler/examples/*' \
           -not -path './share/doc/zabcompiler/docs/*' |
         sed 's|^\./||' | LC_ALL=C sort)
[[ $staged == "$(LC_ALL=C sort <<<"$expected")" ]] ||
  fail "under DESTDIR:"$'\n'"$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$staged"))"

# Stripped only when asked, and then without the .comment section the toolchain leaves.
sections() { LC_ALL=C readelf -SW "$1" | awk '$1 == "[" {print $3} $1 ~ /^\[/ && $1 != "[" {print $2}'; }
for program in zabc ZabCompiler; do
  grep -qx .symtab <(sections "$work/stage/usr/bin/$program") ||
    fail "$program was stripped by a plain install"
done
DESTDIR=$work/stripped cmake --install "$build" --prefix /usr --strip >/dev/null
for program in zabc ZabCompiler; do
  for section in .symtab .debug_info .comment; do
    ! grep -qx -- "$section" <(sections "$work/stripped/usr/bin/$program") ||
      fail "$program keeps $section after --strip"
  done
done

# The desktop entry and the AppStream metadata, as software centres read them.
out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || fail "$out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "$(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
grep -qx 'Exec=ZabCompiler %f' "$prefix/share/applications/$id.desktop" || fail "Exec line"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "Icon line"

# Every type the entry opens is defined by the installed MIME package, with the globs meant.
out=$(XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" 2>&1) || fail "update-mime-database: $out"
[[ -z $out ]] || fail "update-mime-database: $out"
for type in $(sed -n 's/^MimeType=//p' "$prefix/share/applications/$id.desktop" | tr ';' ' '); do
  [[ -f $prefix/share/mime/$type.xml ]] || fail "MIME type $type is not defined"
done
grep -qx '50:application/x-zabcompiler-zm4:\*\.zm4' "$prefix/share/mime/globs2" || fail "ZM4 glob"
grep -qx '50:application/x-zabcompiler-binary:\*\.BIN:cs' "$prefix/share/mime/globs2" || fail "BIN glob"

# Each PNG has the size its folder names (width and height from the PNG header).
for png in "$prefix"/share/icons/hicolor/*x*/apps/$id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  [[ "$(( (w1 << 24) | (w2 << 16) | (w3 << 8) | w4 ))x$(( (h1 << 24) | (h2 << 16) | (h3 << 8) | h4 ))" == "$size" ]] ||
    fail "$png is not $size"
done

# The manual pages, as man reads them installed: the build's version, each subcommand a heading
# of its own, the options they take; rendered cleanly. (man-pages.sh holds them to the help.)
[[ $("$prefix/bin/zabc" --version | head -n 1) == "zabc (ZabCompiler) $version" ]] ||
  fail "zabc --version: $("$prefix/bin/zabc" --version)"
for name in zabc ZabCompiler; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/$name.1.gz" 2>&1 >/dev/null) ||
    fail "man $name: $out"
  [[ -z $out ]] || fail "man $name: $out"
  page=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$prefix/share/man/man1/$name.1.gz" 2>/dev/null)
  grep -q "^ZabCompiler $version " <<<"$page" || fail "man page $name: version"
done
page=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$prefix/share/man/man1/zabc.1.gz" 2>/dev/null)
for sub in backups check compile decompile dump extract help info resolve restore run words write; do
  grep -qE "^   $sub\$" <<<"$page" || fail "man page lacks the subcommand $sub"
done
for word in --word --answer --settings --card --flashair --base --program-dir --start-wait-time \
            ZabCompiler.ini Ninshiki.csv XDG_CONFIG_HOME XDG_DATA_HOME TMPDIR http_proxy no_proxy; do
  grep -qF -- "$word" <<<"$page" || fail "man page lacks '$word'"
done

# The installed window opens a file given on its command line with an empty home folder: the
# path it remembers goes into ~/.config/ZabCompiler/ZabCompiler.ini, nothing beside the program.
# A ZabCompiler.ini beside the program (a portable copy) is used instead, and --settings wins.
cp "$source_dir/examples/wave.ZM4" "$work/wave.ZM4"
# open_window INI [ARGS...]: starts the window in a fresh home folder with the example program and
# ARGS, and ends it once INI remembers the program (or after ten seconds).
open_window() {
  local ini=$1 home=$work/home window
  shift
  rm -rf "$home" && mkdir -p "$home"
  env -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/ZabCompiler" "$@" "$work/wave.ZM4" >/dev/null 2>&1 &
  window=$!
  for _ in $(seq 100); do
    grep -qs "^READ_PATH=$work/wave.ZM4" "$ini" && break
    sleep 0.1
  done
  kill "$window" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
  grep -qs "^READ_PATH=$work/wave.ZM4" "$ini" || fail "the window did not remember the file in $ini"
}
open_window "$work/home/.config/ZabCompiler/ZabCompiler.ini"
[[ "$(ls "$prefix/bin")" == $'ZabCompiler\nzabc' ]] || fail "beside the program: $(ls "$prefix/bin")"

printf '[PROGRAM]\r\n' >"$prefix/bin/ZabCompiler.ini"
open_window "$prefix/bin/ZabCompiler.ini"
[[ ! -e $work/home/.config ]] || fail "a portable copy still wrote into ~/.config"

printf '[PROGRAM]\r\n' >"$prefix/bin/ZabCompiler.ini"
open_window "$work/named.ini" --settings "$work/named.ini"
[[ ! -e $work/home/.config ]] || fail "--settings still wrote into ~/.config"
[[ "$(od -c "$prefix/bin/ZabCompiler.ini")" == "$(printf '[PROGRAM]\r\n' | od -c)" ]] ||
  fail "--settings still wrote beside the program"
rm "$prefix/bin/ZabCompiler.ini"
echo "installed files validate"
