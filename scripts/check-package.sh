#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder and
# checks it without installing it: its name, control fields and computed
# dependencies, its file list, lintian's verdict, the desktop entry, the
# AppStream metainfo, the data file's MIME type, the manual pages, and that
# the programs run from an unpacked copy.
#
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
out=$build/package
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "PACKAGE CHECK FAILED: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; exit 1; }

version=$(sed -n 's/^project(Dolkamine VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb=$out/dolkamine_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$out" >&2; fail "no $deb"; exit 1; }
ok "package $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Control fields; the library dependencies come from dpkg-shlibdeps.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dolkamine ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  echo "$depends" | tr ',' '\n' | awk '{ print $1 }' | grep -qxF "$lib" || fail "Depends lacks $lib: $depends"
done
# Qt's Japanese texts are needed for the window's Qt dialogs to be Japanese.
echo "$depends" | tr ',' '\n' | awk '{ print $1 }' | grep -qxF qt6-translations-l10n ||
  fail "Depends lacks qt6-translations-l10n: $depends"
ok "control: $depends"
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I"

# Files: everything expected, nothing else.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$scratch/files"
expected=(
  /usr/games/dolkamine /usr/games/dolkamine-cli /usr/libexec/dolkamine/dolkamine-cli-qt
  /usr/share/doc/dolkamine/copyright /usr/share/doc/dolkamine/changelog.gz
  /usr/share/applications/dolkamine.desktop
  /usr/share/metainfo/org.dolkamine.dolkamine.metainfo.xml
  /usr/share/mime/packages/dolkamine.xml
  /usr/share/man/man6/dolkamine.6.gz /usr/share/man/man6/dolkamine-cli.6.gz
  /usr/share/doc/dolkamine/NEWS.gz
  /usr/share/icons/hicolor/scalable/apps/dolkamine.svg
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-dolkamine.svg
  /usr/share/icons/hicolor/symbolic/apps/dolkamine-symbolic.svg
  /usr/share/bash-completion/completions/dolkamine-cli
)
for size in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/dolkamine.png"
             "/usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-dolkamine.png")
done
printf '%s\n' "${expected[@]}" | sort >"$scratch/expected"
if ! diff -u "$scratch/expected" "$scratch/files" >"$scratch/files.diff"; then
  cat "$scratch/files.diff" >&2
  fail "the package's files differ from the expected list (- missing, + extra)"
else
  ok "${#expected[@]} files, as expected"
fi

# lintian, with every tag shown: no error, no warning and no hardening tag
# of any level (PIE, read-only relocations, fortified functions), except a
# bogus mail host while the maintainer is the default placeholder (the
# address is given when the package is built: DOLKAMINE_MAINTAINER). Its
# whole report is kept beside the package.
allowed=
case "$(field Maintainer)" in *@localhost\>) allowed="bogus-mail-host bogus-mail-host-in-debian-changelog" ;; esac
lintian -EviIL +pedantic --fail-on none "$deb" >"$out/lintian.log" 2>"$scratch/lintian.err" ||
  fail "lintian did not run: $(cat "$scratch/lintian.err")"
grep -E '^[EWIPX]: ' "$out/lintian.log" || true
bad=$(awk -v allowed=" $allowed " '(/^[EW]: / || $3 ~ /^hardening-/) && index(allowed, " " $3 " ") == 0' "$out/lintian.log")
[ -z "$bad" ] || fail "lintian: $bad"
ok "lintian: $(grep -cE '^[EW]: ' "$out/lintian.log" || true) errors and warnings, allowed: ${allowed:-none}"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share

# Desktop entry: valid, opens .dlk files with the file's path.
entry=$share/applications/dolkamine.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Categories=Game;LogicGame;' "$entry" || fail "desktop entry categories"
grep -qx 'MimeType=application/x-dolkamine;' "$entry" || fail "desktop entry MimeType"
grep -qx 'Exec=dolkamine %f' "$entry" || fail "desktop entry Exec"
# Named in English for every language but Japanese, which has its own names.
for key in Name GenericName Comment Keywords; do
  plain=$(sed -n "s/^$key=//p" "$entry")
  ja=$(sed -n "s/^$key\[ja\]=//p" "$entry")
  [ -n "$plain" ] && [ -n "$ja" ] || fail "desktop entry needs $key and $key[ja]"
  LC_ALL=C grep -q '[^ -~]' <<<"$plain" && fail "desktop entry $key is not plain English: $plain"
  [ "$plain" != "$ja" ] || fail "desktop entry $key[ja] is $key"
done
grep -qx 'Name=Dolkamine' "$entry" || fail "desktop entry Name"
ok "desktop entry"

# The program as the default for its type: the desktop database of the
# unpacked copy maps the type to the entry.
update-desktop-database "$share/applications"
grep -qx 'application/x-dolkamine=dolkamine.desktop;' "$share/applications/mimeinfo.cache" ||
  fail "mimeinfo.cache: $(cat "$share/applications/mimeinfo.cache")"
ok "desktop database maps application/x-dolkamine to dolkamine.desktop"

# AppStream metainfo: valid, and its releases those of NEWS, newest first,
# each with its notes, the newest the package's version.
metainfo=$share/metainfo/org.dolkamine.dolkamine.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
releases=$(xmllint --xpath '//release/@version' "$metainfo" 2>/dev/null | sed 's/ *version="\([^"]*\)"/\1\n/g' | grep -v '^$' || true)
news=$( (gzip -dc "$share/doc/dolkamine/NEWS.gz" || true) | sed -n 's/^Dolkamine \([0-9.]*\) (.*)$/\1/p')
[ -n "$news" ] && [ "$releases" = "$news" ] || fail "metainfo releases ($releases) are not those of NEWS ($news)"
[ "$(head -n 1 <<<"$releases")" = "$version" ] || fail "the newest release in the metainfo is not $version"
[ "$(xmllint --xpath 'count(//release[not(description/ul/li)])' "$metainfo")" = 0 ] || fail "a release without notes"
for want in developer_name content_rating "keyword[@xml:lang='ja']" "provides/binary[.='dolkamine-cli']" \
  "provides/mediatype[.='application/x-dolkamine']"; do
  [ "$(xmllint --xpath "count(//$want)" "$metainfo")" != 0 ] || fail "metainfo lacks $want"
done
ok "metainfo: releases $(tr '\n' ' ' <<<"$releases")"

# Icons: the drawings are well-formed, the PNGs are the right size with a
# transparent outside (the corners) and an opaque board (the middle).
for svg in "$share/icons/hicolor/scalable/apps/dolkamine.svg" "$share/icons/hicolor/symbolic/apps/dolkamine-symbolic.svg"; do
  xmllint --noout "$svg" || fail "$svg is not well-formed"
done
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/dolkamine.png
  got=$(identify -format '%w %h %A %[fx:p{0,0}.a<0.5] %[fx:p{w/2,h/2}.a==1]' "$png" 2>&1) || fail "identify $png: $got"
  [ "$got" = "$size $size True 1 1" ] || fail "icon $size: width, height, alpha, clear corner, opaque middle: $got"
done
ok "icons"

# The MIME type: well-formed, and a MIME database built from it alone knows
# *.dlk, its comment and its icon.
xmllint --noout "$share/mime/packages/dolkamine.xml" || fail "dolkamine.xml is not well-formed"
mkdir -p "$scratch/mime/packages"
cp "$share/mime/packages/dolkamine.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >"$scratch/mime.log" 2>&1 || fail "update-mime-database: $(cat "$scratch/mime.log")"
grep -q ':application/x-dolkamine:\*\.dlk$' "$scratch/mime/globs2" || fail "globs2: $(cat "$scratch/mime/globs2")"
[ -f "$scratch/mime/application/x-dolkamine.xml" ] || fail "no application/x-dolkamine in the database"
grep -qx 'application/x-dolkamine:application-x-dolkamine' "$scratch/mime/generic-icons" || fail "generic-icons"
ok "MIME type application/x-dolkamine for *.dlk"

# Manual pages: format without warnings and have a NAME line for whatis.
for page in dolkamine dolkamine-cli; do
  f=$share/man/man6/$page.6.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$page(6): $warnings"
  lexgrog "$f" >/dev/null || fail "$page(6) has no NAME line lexgrog understands"
  zcat "$f" | head -n 1 | grep -qF "\"dolkamine $version\"" || fail "$page(6) is not of version $version"
done
ok "manual pages"

# Bash completion: the packaged script registers itself for dolkamine-cli.
completion=$share/bash-completion/completions/dolkamine-cli
registered=$(bash --norc --noprofile -c "source '$completion' && complete -p dolkamine-cli" 2>&1) ||
  fail "bash completion: $registered"
[ "$registered" = "complete -F _dolkamine_cli dolkamine-cli" ] || fail "bash completion registers: $registered"
ok "bash completion"

# The programs from the unpacked copy: every library found, the CLI and its
# Qt helper (found in ../libexec/dolkamine) work, the window starts.
for exe in "$root/usr/games/dolkamine" "$root/usr/games/dolkamine-cli" "$root/usr/libexec/dolkamine/dolkamine-cli-qt"; do
  if ldd "$exe" | grep -q 'not found'; then fail "$(basename "$exe"): $(ldd "$exe" | grep 'not found')"; fi
done
line=53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79
cli=$root/usr/games/dolkamine-cli
"$cli" solve --json "$line" | grep -q '"status":"solved"' || fail "packaged dolkamine-cli solve"
"$cli" render "$line" -o "$scratch/board.png" 2>"$scratch/err" || fail "packaged dolkamine-cli render: $(cat "$scratch/err")"
[ -s "$scratch/err" ] && fail "render wrote to stderr: $(cat "$scratch/err")"
[ "$(head -c 4 "$scratch/board.png" | tail -c 3)" = PNG ] || fail "render wrote no PNG"
printf '%s\n%s\n' "$line" "$line" >"$scratch/two.txt"
"$cli" print --per-page 2 --solutions "$scratch/two.txt" -o "$scratch/booklet.pdf" 2>"$scratch/err" ||
  fail "packaged dolkamine-cli print: $(cat "$scratch/err")"
[ "$(head -c 5 "$scratch/booklet.pdf")" = "%PDF-" ] || fail "print wrote no PDF"
cp "$src/tests/data/worked_example.dlk" "$scratch/"
set +e
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch timeout 3 "$root/usr/games/dolkamine" "$scratch/worked_example.dlk" \
  >"$scratch/app.log" 2>&1
code=$?
set -e
[ "$code" -eq 124 ] || fail "the packaged program did not keep running (exit $code): $(cat "$scratch/app.log")"
ok "the unpacked programs run"

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "PACKAGE CHECKED: $deb"
