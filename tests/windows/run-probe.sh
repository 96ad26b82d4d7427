#!/usr/bin/env bash
# run-probe.sh [BUILD_DIR]: proves the Windows toolchain with probe.cpp (not the game). Cross-builds it against
# BUILD_DIR/deps (default build-windows/, made by scripts/package-windows.sh), runs it under Wine on a private Xvfb
# with a private Wine prefix, and checks that it imports no MinGW runtime DLL, that its window shows the clear
# colour, that q ends it with status 0 and that OpenAL Soft's wave writer recorded the tone. Prints timings.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(cd "${1:-$root/build-windows}" && pwd)
deps=$out/deps
work=$out/probe
mkdir -p "$work"

missing=()
for program in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver Xvfb xdotool import convert sox; do
  command -v "$program" >/dev/null || missing+=("$program")
done
if ((${#missing[@]})); then
  echo "$0: missing programs: ${missing[*]}" >&2
  exit 1
fi
if [ ! -e "$deps/bin/OpenAL32.dll" ] || [ ! -e "$deps/bin/libalut.dll" ] || [ ! -e "$deps/bin/libfreeglut.dll" ]; then
  echo "$0: $deps lacks the libraries; run scripts/package-windows.sh first" >&2
  exit 1
fi

failures=0
fail()
{
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }

# ---- Build, with the MinGW runtime linked in (-static; see cmake/mingw-w64-x86_64.cmake): only Windows' own
# DLLs and the three libraries may be imported. Under -static the import libraries are named by their paths.
start=$(now)
x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -I"$deps/include" "$here/probe.cpp" -o "$work/probe.exe" \
  "$deps/lib/libfreeglut.dll.a" "$deps/lib/libalut.dll.a" "$deps/lib/libOpenAL32.dll.a" -lopengl32 -static
cp "$deps"/bin/*.dll "$work/"
echo "build: $(since "$start")"
for binary in "$work/probe.exe" "$work"/*.dll; do
  imports=$(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ {print $3}')
  echo "$(basename "$binary") imports: $(echo "$imports" | tr '\n' ' ')"
  for dll in $imports; do
    case "${dll,,}" in
      libstdc++-6.dll | libgcc_s_seh-1.dll | libwinpthread-1.dll)
        fail "$(basename "$binary") needs the MinGW runtime DLL $dll"
        ;;
    esac
  done
done

# ---- A private Wine prefix, shared with the other scripts here.
source "$here/wine-prefix.sh"
useWinePrefix "$out/wine-prefix"

# ---- A private X server.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfbPid=$!
for _ in $(seq 100); do
  grep -q . "$work/display" 2>/dev/null && break
  sleep 0.1
done
if ! grep -q . "$work/display"; then
  echo "$0: Xvfb did not start (see $work/xvfb.log)" >&2
  exit 1
fi
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
probePid=
cleanup()
{
  if [ -n "$probePid" ]; then
    kill "$probePid" 2>/dev/null || true
  fi
  wineserver -k 2>/dev/null || true
  kill "$xvfbPid" 2>/dev/null || true
}
trap cleanup EXIT

# ---- Sound goes to OpenAL Soft's wave writer, named through ALSOFT_CONF as a Windows path.
rm -f "$work/out.wav"
printf '[general]\ndrivers = wave\nsample-type = int16\nchannels = mono\nfrequency = 22050\n[wave]\nfile = Z:%s\n' \
  "$(echo "$work/out.wav" | tr / '\\')" >"$work/alsoft.ini"
ALSOFT_CONF="Z:$(echo "$work/alsoft.ini" | tr / '\\')"
export ALSOFT_CONF

# ---- Run: the window, its colour, then q.
start=$(now)
(cd "$work" && exec wine probe.exe >"$work/stdout" 2>"$work/stderr") &
probePid=$!
window=
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name '^KelvarineProbe$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$probePid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  fail "no window within 60 s, or the probe ended first"
  cat "$work/stderr" >&2
  exit 1
fi
echo "window shown: $(since "$start")"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window geometry: ${WIDTH}x${HEIGHT} at $X,$Y"
sleep 2
import -window root "$work/shot.png"
pixel=$(convert "$work/shot.png" -format "%[fx:int(255*p{$((X + WIDTH / 2)),$((Y + HEIGHT / 2))}.r+0.5)] %[fx:int(255*p{$((X + WIDTH / 2)),$((Y + HEIGHT / 2))}.g+0.5)] %[fx:int(255*p{$((X + WIDTH / 2)),$((Y + HEIGHT / 2))}.b+0.5)]" info:)
echo "window centre: $pixel"
read -r red green blue <<<"$pixel"
if ((red < 50 || red > 52 || green < 101 || green > 103 || blue < 203 || blue > 205)); then
  fail "the window's centre is $pixel, not 51 102 204"
fi
xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))"
xdotool key q
status=0
timeout 30 tail --pid="$probePid" -f /dev/null || fail "the probe did not end within 30 s of q"
wait "$probePid" || status=$?
probePid=
echo "run: $(since "$start"), exit status $status"
[ "$status" -eq 0 ] || fail "exit status $status after q"
tr -d '\r' <"$work/stdout"
grep -q "probe: quit on key 113" "$work/stdout" || fail "the probe did not report the q key"

# ---- The recording: at least two seconds, the tone's level (RMS of a half-amplitude sine is 0.354) throughout.
if [ ! -s "$work/out.wav" ]; then
  fail "OpenAL Soft wrote no $work/out.wav"
else
  length=$(soxi -D "$work/out.wav")
  rms=$(sox "$work/out.wav" -n trim 0.5 1 stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
  echo "recording: $length s, RMS $rms from 0.5 s to 1.5 s"
  awk -v l="$length" 'BEGIN { exit !(l >= 2) }' || fail "the recording lasts $length s, not at least 2"
  awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.33 && r < 0.38) }' || fail "the recording's RMS is $rms, not about 0.354"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "probe: all checks passed"
