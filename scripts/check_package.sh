#!/usr/bin/env bash
# Checks a built Debian package without installing it:
#   scripts/check_package.sh PACKAGE.deb VERSION
# its control fields and files, lintian (no errors), the desktop metadata and menu entry with
# their validators, the manual page, and that its font rule makes fontconfig resolve
# "Century Gothic" to URW Gothic. Exits non-zero at the first failure, saying what failed.
set -euo pipefail
deb=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check_package.sh: $*" >&2
    exit 1
}

echo "== dpkg-deb --info"
dpkg-deb --info "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = brindlemark ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Section)" = office ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
description=$(field Description)
[ "$(printf '%s\n' "$description" | head -n 1)" = \
  "keep a telephone list and turn it into a printable spreadsheet" ] || fail "short description: $description"
[ "$(printf '%s\n' "$description" | wc -l)" -ge 4 ] || fail "no long description: $description"
depends=$(field Depends)
# The fonts and fontconfig are named by the package; the libraries found by dpkg-shlibdeps.
for needed in fonts-liberation2 fonts-urw-base35 fontconfig libc6 libstdc++6 libqt6core6 \
              libqt6gui6 libqt6widgets6 libgsf-1-114 libglib2.0-0 libxlsxwriter4 libzip4; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb" | tee "$work/contents"
app_id=org.example.brindlemark
conf=30-brindlemark-century-gothic.conf
expected=(
    ./usr/bin/brindlemark
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    ./usr/share/man/man1/brindlemark.1.gz
    ./usr/share/doc/brindlemark/copyright
    ./usr/share/doc/brindlemark/changelog.gz
    "./usr/share/fontconfig/conf.avail/$conf"
    "./etc/fonts/conf.d/$conf -> /usr/share/fontconfig/conf.avail/$conf"
)
for size in 16 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/brindlemark.png")
done
for path in "${expected[@]}"; do
    grep -qF -- " $path" "$work/contents" || fail "the package holds no $path"
done
grep -qE '^-rwxr-xr-x root/root .* \./usr/bin/brindlemark$' "$work/contents" ||
    fail "/usr/bin/brindlemark is not an executable owned by root"

echo "== lintian"
status=0
lintian --fail-on error --display-info "$deb" > "$work/lintian" 2>&1 || status=$?
# As root lintian says so on every run; that line is no finding about the package.
grep -v 'running with root privileges is not recommended!$' "$work/lintian" || true
[ "$status" -eq 0 ] && ! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"
echo "   (no errors)"

dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli rejects the metadata"
metainfo=$(cat "$share/metainfo/$app_id.metainfo.xml")
for part in "<id>$app_id</id>" "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
            "<binary>brindlemark</binary>" "<content_rating type=\"oars-1.1\"" \
            "<release version=\"$version\" date=\"" "<summary>" "<description>"; do
    [[ "$metainfo" == *"$part"* ]] || fail "the metadata has no $part"
done

echo "== desktop-file-validate"
desktop-file-validate "$share/applications/$app_id.desktop" || fail "the menu entry is not valid"
[ -z "$(desktop-file-validate "$share/applications/$app_id.desktop" 2>&1)" ] ||
    fail "desktop-file-validate warns about the menu entry"
echo "   (no findings)"

echo "== manual page"
manual=$(MANWIDTH=80 man --warnings -l "$share/man/man1/brindlemark.1.gz" 2> "$work/man-warnings")
[ ! -s "$work/man-warnings" ] || fail "man warns: $(cat "$work/man-warnings")"
for part in --help --version --export --from "Brindlemark $version" "EXIT STATUS" ENVIRONMENT \
            XDG_CONFIG_HOME TMPDIR "~/.config/Tarrowin/Brindlemark.ini" HAND-M.CUR x/o.cjs Splash/; do
    [[ "$manual" == *"$part"* ]] || fail "the manual page does not mention $part"
done
echo "   renders without warnings and covers the options, files, environment and exit status"
zcat "$share/doc/brindlemark/changelog.gz" | head -n 1 | grep -qF "brindlemark ($version)" ||
    fail "the changelog does not start with version $version"

echo "== fc-match \"Century Gothic\" with the packaged font rule"
# A configuration like the machine's, with its own conf.d: the system's rules except any
# installed copy of ours, and ours where its number puts it.
mkdir -p "$work/conf.d" "$work/fontcache"
for rule in /etc/fonts/conf.d/*.conf; do
    [ "$(basename "$rule")" = "$conf" ] || ln -s "$rule" "$work/conf.d/"
done
fonts_conf() {
    printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
    printf '<fontconfig>\n<dir>/usr/share/fonts</dir>\n'
    printf '<cachedir>/var/cache/fontconfig</cachedir>\n<cachedir>%s</cachedir>\n' "$work/fontcache"
    printf '<include ignore_missing="no">%s</include>\n</fontconfig>\n' "$work/conf.d"
}
fonts_conf > "$work/fonts.conf"
without=$(FONTCONFIG_FILE=$work/fonts.conf fc-match -f '%{family}' "Century Gothic")
# The packaged link points into /usr/share; here it reaches the extracted copy.
ln -s "$share/fontconfig/conf.avail/$conf" "$work/conf.d/$conf"
with=$(FONTCONFIG_FILE=$work/fonts.conf fc-match -f '%{family}' "Century Gothic")
echo "   without the rule: $without; with it: $with"
[[ ",$with," == *",URW Gothic,"* ]] || fail "with the rule, Century Gothic resolves to $with"
[[ ",$without," != *",URW Gothic,"* ]] ||
    fail "Century Gothic resolves to URW Gothic even without the rule, so this check proves nothing"
echo "package checks passed"
