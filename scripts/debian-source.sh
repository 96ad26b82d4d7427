# Fetching upstream sources from Debian's source packages, sourced by the scripts that build libraries from them
# (package-windows.sh, package-web.sh). The caller sets `sources`, the folder the tarballs and their unpacked
# trees go to.

# ---- Sources: a private apt folder with deb-src entries built from the system's own Debian entry, so the
# system's lists stay as they are. Only each package's upstream tarball is fetched (by apt, checked against the
# hash in the Sources index); the Debian changes are Linux packaging.
apt_dir=$sources/apt
apt_opts=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt_dir" -o Dir::State::Lists="$apt_dir/lists")
apt_updated=0
# Sets tarball to the upstream tarball of PACKAGE VERSION from SUITE, fetched unless it is there.
fetchSource()
{
  local package=$1 suite=$2 version=$3
  tarball=$(ls "$sources/${package}_${version}.orig.tar."* 2>/dev/null | head -n 1 || true)
  if [ -n "$tarball" ]; then
    return
  fi
  if [ $apt_updated -eq 0 ]; then
    mkdir -p "$apt_dir/lists/partial"
    local uri
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm trixie\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" >"$apt_dir/src.sources"
    apt-get "${apt_opts[@]}" update -qq
    apt_updated=1
  fi
  local line uri_quoted file hash
  line=$(cd "$sources" && apt-get "${apt_opts[@]}" source --print-uris -qq "$package/$suite" | grep "\.orig\.tar\." || true)
  # 'URI' FILE SIZE SHA256:HASH
  read -r uri_quoted file _ hash <<<"$line"
  case "$file" in
    "${package}_${version}.orig.tar."*) ;;
    *)
      echo "$0: $suite's $package source is not version $version (found: ${file:-nothing})" >&2
      exit 1
      ;;
  esac
  # The _apt user cannot always reach the build folder; the hash check stays.
  /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file "${uri_quoted//\'/}" "$sources/$file.part" "$hash"
  mv "$sources/$file.part" "$sources/$file"
  tarball=$sources/$file
}

# Unpacks a tarball once; prints the source folder.
unpack()
{
  local tarball=$1 folder=$2
  if [ ! -d "$sources/$folder" ]; then
    rm -rf "$sources/$folder.part"
    mkdir -p "$sources/$folder.part"
    tar -xf "$tarball" -C "$sources/$folder.part" --strip-components=1
    mv "$sources/$folder.part" "$sources/$folder"
  fi
  echo "$sources/$folder"
}
