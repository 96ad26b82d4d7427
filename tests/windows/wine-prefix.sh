# shellcheck shell=bash
# Sourced by the scripts in tests/windows: useWinePrefix DIR exports what Wine needs to run in the private prefix
# DIR (WINEPREFIX, and the settings in wine-prefix.env, which the end-to-end harness reads too) and makes the
# prefix once. Prints the time a new prefix took.
useWinePrefix()
{
  local settings line name value
  settings=$(dirname "${BASH_SOURCE[0]}")/wine-prefix.env
  export WINEPREFIX=$1
  while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    name=${line%%=*} value=${line#*=}
    export "$name=$value"
  done <"$settings"
  if [ -e "$WINEPREFIX/system.reg" ]; then
    return
  fi
  local start=$SECONDS
  mkdir -p "$(dirname "$WINEPREFIX")"
  env -u DISPLAY wine wineboot --init >"$WINEPREFIX.log" 2>&1
  wineserver -w
  echo "Wine prefix $WINEPREFIX created in $((SECONDS - start)) s"
}
