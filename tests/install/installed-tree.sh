#!/usr/bin/env bash
# The installed tree, run: `cmake --install` lays the suite out in one prefix; kelmo-install, run from that
# prefix, installs it unattended into a second one; the second must hold every file the first does (so the
# installer's list of the suite's files is complete), and the programs run from it find their libraries and
# data (a probe put beside them reports the chime, netpick and the plug-in folder as the programs look them up).
# The build tree itself carries what a full installation installs: kelmo-install run from it installs completely,
# and without the build's debugging information. An installation carries what its own kelmo-install needs: run
# from the second tree, it installs the same files into a fourth.
# usage: installed-tree.sh BUILD-DIR WORK-DIR PROBE
set -euo pipefail
build=$1
work=$2
probe=$3
rm -rf "$work"
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export KELMO_NETWORK="$work/network" KELMO_WORKSTATION="$work/workstation.json"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

cmake --install "$build" --prefix "$work/first" >/dev/null
"$work/first/bin/kelmo-install" --unattended --scope user --setup-type full --destination "$work/second" \
    2>"$work/progress.txt"
grep -q '^kelmo-install: \[100%\]' "$work/progress.txt"

status=0
# A program or library is installed without its debugging information: compared as strip leaves it.
as_installed() {
    if [ "$(head -c 4 "$1" | tail -c 3)" = ELF ]; then
        strip --strip-debug -o "$work/stripped" "$1"
        echo "$work/stripped"
    else
        echo "$1"
    fi
}
for folder in bin lib/kelmo share/kelmo; do
    # A library is loaded by the name of its link (libkelmo-netware.so.1), the file it points to
    # (libkelmo-netware.so.1.0.0) is installed under that name.
    linked=$(cd "$work/first/$folder" && find . -type l -printf '%h/%l\n' | sed 's|^\./||')
    while IFS= read -r file; do
        grep -qxF "$file" <<<"$linked" && continue
        if ! cmp -s "$(as_installed "$work/first/$folder/$file")" "$work/second/$folder/$file"; then
            echo "the installer did not install $folder/$file"
            status=1
        fi
    done < <(cd "$work/first/$folder" && find . \( -type f -o -type l \) | sed 's|^\./||')
done
for icon in "$work/first/share/icons/hicolor/scalable/apps/"kelmo-*.svg; do
    cmp -s "$icon" "$work/second/share/kelmo/icons/$(basename "$icon")" || {
        echo "the installer did not install the icon $(basename "$icon")"
        status=1
    }
done

# Every program of the second tree starts (its run path finds the client library there) and answers.
for program in "$work/second/bin/"*; do
    "$program" --version >/dev/null || { echo "$(basename "$program") --version failed"; status=1; }
done
cp "$probe" "$work/second/bin/suite-paths-probe"
report=$("$work/second/bin/suite-paths-probe")
rm "$work/second/bin/suite-paths-probe"
expect() {
    grep -qxF "$1" <<<"$report" || { echo "expected \"$1\", the probe said:"; echo "$report"; status=1; }
}
expect "sound: $work/second/share/kelmo/NEWMAIL.WAV"
expect "netpick: $work/second/lib/kelmo/libnetpick.so.1"
expect "plugins: $work/second/lib/kelmo/plugins"

# An installation installs itself again, file for file.
"$work/second/bin/kelmo-install" --unattended --scope user --setup-type full --destination "$work/fourth" \
    2>"$work/fourth.txt" || {
    echo "an installation's own installer failed:"
    tail -1 "$work/fourth.txt"
    status=1
}
while IFS= read -r file; do
    [ "$file" = share/kelmo/install-manifest.json ] && continue
    cmp -s "$work/second/$file" "$work/fourth/$file" || {
        echo "the installation's own installer did not install $file"
        status=1
    }
done < <(cd "$work/second" && find . -type f | sed 's|^\./||')
"$work/fourth/bin/kelmo-install" --uninstall --scope user >/dev/null || status=1

"$work/second/bin/kelmo-install" --uninstall --scope user >"$work/uninstall.txt"
"$build/bin/kelmo-install" --unattended --scope user --setup-type full --destination "$work/third" 2>"$work/third.txt" || {
    echo "a full installation from the build tree failed:"
    tail -1 "$work/third.txt"
    status=1
}
# The programs and libraries of the build carry debugging information; the installed copies do not.
for file in "$work/third/bin/"* "$work/third/lib/kelmo/"*.so.* "$work/third/lib/kelmo/plugins/"*.so; do
    if readelf -S "$file" | grep -q '\.debug_info'; then
        echo "$(basename "$file") was installed with its debugging information"
        status=1
    fi
done
built=$(for file in "$work/third/bin/"*; do echo "$build/bin/$(basename "$file")"; done)
echo "a full installation from the build tree: $(du -cm $built | tail -1 | cut -f1) MB of programs in the build," \
     "$(du -sm "$work/third" | cut -f1) MB installed"
"$work/third/bin/kelmo-install" --uninstall --scope user >/dev/null || status=1
if [ -e "$work/second" ] || [ -e "$work/third" ] || [ -e "$work/fourth" ]; then
    echo "the uninstallation left:"
    find "$work/second" "$work/third" "$work/fourth" 2>/dev/null
    cat "$work/uninstall.txt"
    status=1
fi
[ $status -eq 0 ] && echo "installed tree: complete, runs, and uninstalls"
exit $status
