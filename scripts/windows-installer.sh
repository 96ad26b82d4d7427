#!/usr/bin/env bash
# Packs the cross-built Windows game for players; scripts/package-windows.sh calls it once the game is built.
#   bash scripts/windows-installer.sh DIR
# reads DIR/game (kelvarine.exe, assets/, icons/hicolor/NxN/apps/kelvarine.png), DIR/deps/bin (the three DLLs),
# DIR/deps/.built (how they were built) and DIR/sources (the libraries' source archives and licences), and writes
#   DIR/stage/                              exactly what ships: the exe and the DLLs, stripped, the eight asset
#                                           files beside them (the game reads them from its own folder),
#                                           kelvarine.ico, README.txt, licences/, and sources/ (the source
#                                           archives of the two LGPL libraries and how they were built)
#   DIR/debug/NAME.debug                    each shipped binary's debug information and symbols, which the
#                                           stripped binary names (a GNU debug link): for reading crash reports
#   DIR/kelvarine-VERSION-windows-x64.zip   the stage in one folder kelvarine-VERSION/: unpack and run
#   DIR/kelvarine-VERSION-setup.exe         the NSIS installer (packaging/windows/kelvarine.nsi)
# VERSION is the project version in the top CMakeLists.txt.
set -euo pipefail
out=$(cd "${1:?usage: $0 DIR}" && pwd)
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/windows-icon.sh

game=$out/game
deps=$out/deps
sources=$out/sources
stage=$out/stage
version=$(sed -n 's/^project(kelvarine VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "$0: no project version in CMakeLists.txt" >&2
  exit 1
fi
# The versions of the libraries as package-windows.sh fetched them: "package suite version".
libraries=$(sed -n '/^libraries=(/,/^)/s/^ *"\(.*\)"$/\1/p' scripts/package-windows.sh)
libraryVersion()
{
  awk -v p="$1" '$1 == p {print $3}' <<<"$libraries"
}
librarySuite()
{
  awk -v p="$1" '$1 == p {print $2}' <<<"$libraries"
}
# The eight asset names, as the game and its generator name them.
mapfile -t assets < <(grep -o '"[^"]*\.\(tga\|wav\)"' src/assets/asset_files.h | tr -d '"')
dlls=(OpenAL32.dll libalut.dll libfreeglut.dll)

missing=()
for file in "$game/kelvarine.exe" "${assets[@]/#/$game/assets/}" "${dlls[@]/#/$deps/bin/}"; do
  [ -e "$file" ] || missing+=("$file")
done
if ((${#missing[@]})); then
  echo "$0: missing: ${missing[*]}" >&2
  exit 1
fi
if [ "${#assets[@]}" -ne 8 ]; then
  echo "$0: expected eight asset names in src/assets/asset_files.h, found ${#assets[@]}" >&2
  exit 1
fi

# Text files for Windows players end their lines with CR LF (older Notepads show LF files as one line).
crlf()
{
  sed 's/\r$//; s/$/\r/' "$1" >"$2"
}

# ---- The stage, made afresh each time so nothing stale ships.
rm -rf "$stage"
mkdir -p "$stage/licences" "$stage/sources"

# The program and the DLLs ship stripped. What strip takes away (the debug information and the symbols) goes to
# DIR/debug first, and the shipped file names its .debug file, so gdb (or a crash report's reader) finds it.
objcopy=x86_64-w64-mingw32-objcopy
debug=$out/debug
rm -rf "$debug"
mkdir -p "$debug"
shipStripped()
{
  local from=$1 name
  name=$(basename "$from")
  "$objcopy" --only-keep-debug "$from" "$debug/$name.debug"
  "$objcopy" --strip-all --add-gnu-debuglink="$debug/$name.debug" "$from" "$stage/$name"
}
shipStripped "$game/kelvarine.exe"
for dll in "${dlls[@]}"; do
  shipStripped "$deps/bin/$dll"
done
for asset in "${assets[@]}"; do
  cp "$game/assets/$asset" "$stage/"
done
makeWindowsIcon "$game/icons/hicolor" "$stage/kelvarine.ico" "$out/tools"

freeglutSrc=$sources/freeglut-$(libraryVersion freeglut)
freealutSrc=$sources/freealut-$(libraryVersion freealut)
openalSrc=$sources/openal-soft-$(libraryVersion openal-soft)
crlf packaging/copyright "$stage/licences/kelvarine.txt"
crlf "$freeglutSrc/COPYING" "$stage/licences/freeglut.txt"
crlf "$freealutSrc/COPYING" "$stage/licences/freealut-LGPL-2.txt"
crlf "$openalSrc/COPYING" "$stage/licences/openal-soft-LGPL-2.txt"
crlf "$openalSrc/LICENSE-pffft" "$stage/licences/openal-soft-pffft.txt"

# ---- The two LGPL libraries' sources as the build used them, and how they were built, so the player has what
# the LGPL asks for without an offer to send it.
sourceArchive()
{
  local package=$1 found
  found=$(ls "$sources/${package}_$(libraryVersion "$package").orig.tar."* 2>/dev/null | head -n 1 || true)
  if [ -z "$found" ]; then
    echo "$0: no source archive of $package in $sources" >&2
    exit 1
  fi
  echo "$found"
}
buildCommands()
{
  local commands=$deps/.built/$1-$(libraryVersion "$1").commands
  if [ ! -s "$commands" ]; then
    echo "$0: $commands is missing: build the libraries again with scripts/package-windows.sh" >&2
    exit 1
  fi
  # The build's own folders by the names the text below gives them.
  sed -e "s|$sources/||g" -e "s|$out/deps-build/|build/|g" -e "s|$deps|deps|g" \
    -e "s|$root/cmake/mingw-w64-x86_64.cmake|mingw-w64-x86_64.cmake|g" -e 's/^/    /' "$commands"
}
openalArchive=$(sourceArchive openal-soft)
freealutArchive=$(sourceArchive freealut)
cp "$openalArchive" "$freealutArchive" "$stage/sources/"
crlf "$deps/lib/libalut-version.rc" "$stage/sources/libalut-version.rc"
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
{
  echo "How OpenAL32.dll and libalut.dll were built"
  echo
  echo "Each comes from the source archive beside this file, unpacked (tar -xf) and built"
  echo "unchanged, with Debian 12's mingw-w64 cross compiler ($compiler)"
  echo "and CMake, by the commands below. In them, openal-soft-$(libraryVersion openal-soft)/ and freealut-$(libraryVersion freealut)/ are the"
  echo "unpacked archives, build/ a folder for each build, and deps/ the folder the libraries are"
  echo "installed into (freealut is built against OpenAL Soft's import library there)."
  echo "libalut-version.rc, beside this file, is the version resource linked into libalut.dll"
  echo "(build/freealut/libalut-version.rc in the commands)."
  echo
  echo "OpenAL32.dll: OpenAL Soft $(libraryVersion openal-soft)"
  echo "  archive: $(basename "$openalArchive")"
  echo "  SHA-256: $(sha256sum "$openalArchive" | cut -d ' ' -f 1)"
  echo "  commands:"
  buildCommands openal-soft
  echo
  echo "libalut.dll: freealut $(libraryVersion freealut)"
  echo "  archive: $(basename "$freealutArchive")"
  echo "  SHA-256: $(sha256sum "$freealutArchive" | cut -d ' ' -f 1)"
  echo "  commands:"
  buildCommands freealut
  echo
  echo "The shipped DLLs were then stripped (x86_64-w64-mingw32-objcopy --strip-all)."
  echo
  echo "mingw-w64-x86_64.cmake, the toolchain file the commands name:"
  sed 's/^/    /' "$root/cmake/mingw-w64-x86_64.cmake"
} >"$stage/sources/build-options.txt.lf"
crlf "$stage/sources/build-options.txt.lf" "$stage/sources/build-options.txt"
rm "$stage/sources/build-options.txt.lf"
# libgcc, libstdc++ and winpthreads are linked into kelvarine.exe (-static): their notices, as Debian's
# mingw-w64 packages carry them.
crlf /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-runtime.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime-libraries.txt"
sourceLine()
{
  local package=$1
  echo "  From the upstream archive in Debian's source package $package $(libraryVersion "$package")"
  echo "  (suite $(librarySuite "$package")), built unchanged as a DLL with Debian's mingw-w64 cross compiler."
}
{
  echo "Kelvarine for Windows: the libraries it ships and uses"
  echo
  echo "OpenAL32.dll: OpenAL Soft $(libraryVersion openal-soft), under the GNU Library General Public"
  echo "License version 2 (openal-soft-LGPL-2.txt; its PFFFT part: openal-soft-pffft.txt)."
  sourceLine openal-soft
  echo
  echo "libalut.dll: freealut $(libraryVersion freealut), under the GNU Library General Public License"
  echo "version 2 (freealut-LGPL-2.txt)."
  sourceLine freealut
  echo
  echo "libfreeglut.dll: freeglut $(libraryVersion freeglut), under the X11-style licence in freeglut.txt."
  sourceLine freeglut
  echo
  echo "The three are separate DLLs beside kelvarine.exe, loaded when the game starts. You may"
  echo "replace any of them with your own build of the same library (same name, 64-bit, same"
  echo "interface); the game will use it. The exact sources of OpenAL Soft and freealut that"
  echo "were built are in the sources folder, with the commands that built them"
  echo "(sources/build-options.txt)."
  echo
  echo "kelvarine.exe contains the GCC runtime libraries (libgcc, libstdc++), under the GCC Runtime"
  echo "Library Exception (gcc-runtime-libraries.txt), and mingw-w64's runtime and winpthreads"
  echo "library (mingw-w64-runtime.txt)."
  echo
  echo "The game itself: kelvarine.txt."
} >"$stage/licences/README.txt.lf"
crlf "$stage/licences/README.txt.lf" "$stage/licences/README.txt"
rm "$stage/licences/README.txt.lf"

{
  echo "Kelvarine $version for Windows (64-bit)"
  echo
  echo "A first-person walk through one textured room."
  echo
  echo "Playing"
  echo "  With the installer: run kelvarine-$version-setup.exe, then start Kelvarine from the"
  echo "  Start menu. Remove it again under Settings > Apps (or Programs and Features)."
  echo "  Without installing: unpack the zip anywhere and double-click kelvarine.exe. Keep the"
  echo "  files beside it: the game reads its pictures and sounds from its own folder."
  echo
  echo "From a console (cmd, PowerShell)"
  echo "  In the game's folder, kelvarine --help and kelvarine --version answer there. From"
  echo "  another folder, name the program with its path (\"C:\\Program Files\\Kelvarine\\kelvarine\""
  echo "  --help): it finds its pictures and sounds all the same. cmd does not wait for the"
  echo "  game; to read its exit status, start it with: start /wait kelvarine"
  echo "  Exit status: 0 when the game ended normally, 1 when it could not start (no sound"
  echo "  device), 2 for an option it does not know."
  echo
  echo "Controls"
  echo "  Up / Down arrow            walk forward / backward"
  echo "  Left / Right arrow         turn left / right"
  echo "  Page Up / Page Down, X / x tilt the view up / down"
  echo "  Tab, right mouse button    next verb: DO, LOOK, TALK, INVENTORY"
  echo "  Left mouse button          use the verb on what is under the cursor"
  echo "  L / l                      lighting on or off"
  echo "  F3                         tint the room in the sphere's colour, or back"
  echo "  F1                         leave full screen for a window, and back"
  echo "  Esc, Q, q                  quit"
  echo
  echo "No sound device"
  echo "  The game needs one to start: connect or switch on speakers or headphones, check that"
  echo "  Settings > System > Sound shows an output device, then start Kelvarine again."
  echo
  echo "Licences: see the licences folder (licences/README.txt first); the sources folder holds"
  echo "the sources of the two LGPL libraries."
} >"$stage/README.txt.lf"
crlf "$stage/README.txt.lf" "$stage/README.txt"
rm "$stage/README.txt.lf"
echo "stage: $stage ($(find "$stage" -type f | wc -l) files)"

# ---- The zip. Every entry gets the time of the last commit, in a fixed order, without Unix extra fields, so
# the same sources give the same archive.
zipName=kelvarine-$version-windows-x64.zip
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1700000000)
zipRoot=$out/zip/kelvarine-$version
rm -rf "$out/zip" "$out/$zipName"
mkdir -p "$out/zip"
cp -a "$stage" "$zipRoot"
find "$zipRoot" -exec touch -h -d "@$epoch" {} +
(cd "$out/zip" && find "kelvarine-$version" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$out/$zipName")
rm -rf "$out/zip"
echo "zip: $out/$zipName"

# ---- The installer. The file lists come from the stage, so the uninstaller removes exactly what the installer
# wrote, file by file, and then only the folders it made (if they are empty).
nsis=$out/nsis
mkdir -p "$nsis"
{
  echo "; Written by scripts/windows-installer.sh from $stage."
  echo "!macro KelvarineInstallFiles"
  (cd "$stage" && find . -type d | LC_ALL=C sort) | while read -r dir; do
    rel=${dir#.}
    echo "  SetOutPath \"\$INSTDIR${rel//\//\\}\""
    (cd "$stage$rel" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
      echo "  File \"$stage$rel/${file#./}\""
    done
  done
  echo "!macroend"
  echo "!macro KelvarineUninstallFiles"
  (cd "$stage" && find . -type f | LC_ALL=C sort) | while read -r file; do
    file=${file#./}
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done
  echo "!macroend"
  # The files a running game holds open: its program and the DLLs it loads.
  echo "!macro KelvarineRunningFiles CHECK"
  (cd "$stage" && find . -maxdepth 1 -type f \( -name '*.exe' -o -name '*.dll' \) | LC_ALL=C sort) | while read -r file; do
    echo "  !insertmacro \${CHECK} \"${file#./}\""
  done
  echo "!macroend"
  echo "!macro KelvarineUninstallFolders"
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r dir; do
    dir=${dir#./}
    echo "  RMDir \"\$INSTDIR\\${dir//\//\\}\""
  done
  echo "!macroend"
} >"$nsis/files.nsh"
publisher=$(sed -n 's/^Copyright: *[0-9-]* *//p' packaging/copyright | head -n 1)
setupName=kelvarine-$version-setup.exe
# What the installer's first page shows: what it installs and on what terms. Nothing there asks the player to
# agree: the game's owner grants no licence yet, and the libraries' licences need no agreement to use them.
{
  echo "Kelvarine $version for Windows (64-bit)"
  echo
  echo "What is installed"
  echo "  The game (kelvarine.exe) with its pictures and sounds, the three libraries it uses"
  echo "  (OpenAL32.dll, libalut.dll, libfreeglut.dll), README.txt, the licences folder and the"
  echo "  sources folder; a Start-menu entry; and an entry in the list of installed programs,"
  echo "  whose uninstaller removes all of it again."
  echo
  echo "The game's terms"
  sed -n '/^License: /,/^$/{/^License: /d; /^$/d; s/^ \.$//; s/^ /  /; p}' packaging/copyright | head -n 20
  echo
  echo "The libraries' terms"
  sed -e '1,2d' -e '/^The game itself:/d' "$stage/licences/README.txt" | tr -d '\r' | sed 's/^/  /; s/^  $//'
} >"$nsis/about.txt.lf"
crlf "$nsis/about.txt.lf" "$nsis/about.txt"
rm "$nsis/about.txt.lf"
makensis -V2 -DVERSION="$version" -DPUBLISHER="$publisher" -DSTAGE="$stage" -DFILES="$nsis/files.nsh" \
  -DABOUT="$nsis/about.txt" -DOUTFILE="$out/$setupName" packaging/windows/kelvarine.nsi
echo "installer: $out/$setupName"
