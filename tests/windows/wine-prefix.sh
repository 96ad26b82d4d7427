# shellcheck shell=bash
# Sourced by the scripts in tests/windows: useWinePrefix DIR exports what Wine needs to run in the private prefix
# DIR and makes the prefix once: 64-bit, no Mono or Gecko installers, no menu entries written to ~/.local.
# Prints the time a new prefix took.
useWinePrefix()
{
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ -e "$WINEPREFIX/system.reg" ]; then
    return
  fi
  local start=$SECONDS
  mkdir -p "$(dirname "$WINEPREFIX")"
  env -u DISPLAY wine wineboot --init >"$WINEPREFIX.log" 2>&1
  wineserver -w
  echo "Wine prefix $WINEPREFIX created in $((SECONDS - start)) s"
}
