#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root file system with apt-get, so that its
# dependencies come from the archive as on a fresh machine, and checks the installed program:
#   scripts/check_package_install.sh [PACKAGE.deb]
# Without a package it builds one with scripts/package.sh. Needs root (debootstrap, chroot,
# mounts). The minimal root (debootstrap --variant=minbase) is made once and kept as a tarball
# under .cache/package-install/; each run unpacks a fresh copy. The Debian mirror is the one
# this machine's apt is configured with. Prints one line per check; exits non-zero if any fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "check_package_install.sh: needs root (debootstrap, chroot)" >&2
    exit 2
fi
bash "$root/scripts/setup.sh"

deb=${1:-}
[ -n "$deb" ] || deb=$(bash "$root/scripts/package.sh" | tail -n 1)
deb=$(realpath "$deb")
version=$(dpkg-deb --field "$deb" Version)

# The first enabled "deb" source of this machine's apt serving the given suite, from the
# one-line list files and the deb822 .sources files.
source_for_suite() {
    local suite=$1 file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk -v suite="$suite" '
            $1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                if ($(i + 1) == suite) { print $i; exit }
            }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v suite="$suite" '
            function finish() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " suite " ") && uri != "")
                    print uri
                types = ""; suites = ""; uri = ""; enabled = ""
            }
            /^[ \t]*$/ { finish(); next }
            /^[ \t]*#/ { next }
            tolower($1) == "types:"   { $1 = ""; types = $0 }
            tolower($1) == "suites:"  { $1 = ""; suites = $0 }
            tolower($1) == "uris:"    { uri = $2 }
            tolower($1) == "enabled:" { enabled = tolower($2) }
            END { finish() }' "$file"
    done | head -n 1
}
mirror=$(source_for_suite bookworm)
security=$(source_for_suite bookworm-security)
if [ -z "$mirror" ]; then
    echo "check_package_install.sh: no Debian 12 (bookworm) source in /etc/apt/sources.list(.d)" >&2
    exit 2
fi

cache=$root/.cache/package-install
base=$cache/bookworm-minbase.tar
mkdir -p "$cache"
if [ ! -f "$base" ]; then
    echo "== making the clean Debian 12 root (debootstrap --variant=minbase, once)"
    start=$(date +%s)
    rm -rf "$cache/bootstrap"
    debootstrap --variant=minbase bookworm "$cache/bootstrap" "$mirror" > "$cache/debootstrap.log" 2>&1 ||
        { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
    tar -C "$cache/bootstrap" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$cache/bootstrap"
    echo "   debootstrap took $(( $(date +%s) - start )) s"
fi

chroot_dir=$(mktemp -d "$cache/root.XXXXXX")
cleanup() {
    for mount in proc dev/pts dev; do
        mountpoint -q "$chroot_dir/$mount" && umount -l "$chroot_dir/$mount"
    done
    rm -rf --one-file-system "$chroot_dir"
}
trap cleanup EXIT
tar -C "$chroot_dir" -xf "$base"
mount -t proc proc "$chroot_dir/proc"
mount --bind /dev "$chroot_dir/dev"
mount --bind /dev/pts "$chroot_dir/dev/pts"
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
rm -f "$chroot_dir/etc/apt/sources.list"
{
    printf 'Types: deb\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\n' "$mirror"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    if [ -n "$security" ]; then
        printf '\nTypes: deb\nURIs: %s\nSuites: bookworm-security\nComponents: main\n' "$security"
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    fi
} > "$chroot_dir/etc/apt/sources.list.d/debian.sources"
cp "$deb" "$chroot_dir/tmp/"

in_root() {
    chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== apt-get install ./$(basename "$deb") (and man-db, to read the manual)"
start=$(date +%s)
in_root apt-get update -q > "$cache/apt.log" 2>&1 || { tail -n 20 "$cache/apt.log" >&2; exit 1; }
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" man-db \
    >> "$cache/apt.log" 2>&1 || { tail -n 30 "$cache/apt.log" >&2; exit 1; }
grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$cache/apt.log" | sed 's/^/   /'
echo "   installing took $(( $(date +%s) - start )) s"

failures=0
# check NAME COMMAND...: runs the command in the root; it passes when it exits 0.
# Its output, standard error included, is shown below the verdict.
check() {
    local name=$1 output status=0
    shift
    output=$(in_root timeout 120 "$@" 2>&1) || status=$?
    if [ "$status" -eq 0 ]; then
        echo "PASS $name"
    else
        echo "FAIL $name (exit status $status)"
        failures=$((failures + 1))
    fi
    [ -z "$output" ] || printf '%s\n' "$output" | head -n 5 | sed 's/^/     | /'
}

check "dpkg knows brindlemark $version" sh -c "dpkg-query -W -f='\${Status} \${Version}' brindlemark | grep -qx 'install ok installed $version'"
check "the font packages were pulled in" dpkg-query -W fonts-liberation2 fonts-urw-base35 fontconfig
check "brindlemark --version prints \"Brindlemark $version\"" sh -c \
    "out=\$(brindlemark --version) && echo \"\$out\" && test \"\$out\" = 'Brindlemark $version'"
check "brindlemark --help prints the usage" sh -c \
    'brindlemark --help | grep -q -- "--export <FILE>"'
# No display, no runtime folder: what a server or a cron job gives. Standard error stays empty.
check "headless brindlemark --export list.pdf writes a PDF, silently" sh -c \
    'mkdir -p /tmp/export && cd /tmp/export && out=$(brindlemark --export list.pdf 2>&1) &&
     test -z "$out" && head -c 5 list.pdf | grep -q "%PDF-" && ls -l list.pdf'
check "headless brindlemark --from a.vcf --export from.xls writes a workbook" sh -c \
    'cd /tmp/export && printf "BEGIN:VCARD\nVERSION:3.0\nN:Okafor;Ada\nEND:VCARD\n" > a.vcf &&
     brindlemark --from a.vcf --export from.xls && test -s from.xls && ls -l from.xls'
check "headless brindlemark --export list.xlsx and --from list.xlsx --export from.ods" sh -c \
    'cd /tmp/export && brindlemark --export list.xlsx && brindlemark --from list.xlsx --export from.ods &&
     test -s from.ods && ls -l list.xlsx from.ods'
check "a refused export exits 1 with one line on stderr and no file" sh -c \
    'cd /tmp/export && status=0 && err=$(brindlemark --export list.txt 2>&1) || status=$?
     echo "$err"; test "$status" -eq 1 && test "$(printf "%s\n" "$err" | wc -l)" -eq 1 &&
     test ! -e list.txt'
check "the exports left the settings store alone (none was made)" \
    test ! -e /root/.config/Tarrowin/Brindlemark.ini
check "man -w brindlemark finds the manual page" sh -c \
    'man -w brindlemark && man brindlemark 2>/dev/null | grep -q -- "--export"'
check "fc-match \"Century Gothic\" names URW Gothic" sh -c \
    'fc-match "Century Gothic" && fc-match -f "%{family}\n" "Century Gothic" | grep -q "URW Gothic"'

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
