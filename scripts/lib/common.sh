# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail

KADRIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
KADRIX_BUILD="${KADRIX_BUILD:-$KADRIX_ROOT/build}"

KADRIX_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libminizip-dev zlib1g-dev libexiv2-dev
  libjpeg-dev libpng-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libavformat-dev libavcodec-dev libavdevice-dev libswscale-dev libswresample-dev libavutil-dev
  qt6-sensors-dev qt6-positioning-dev libpulse-dev
  fonts-dejavu-core fonts-liberation2 fonts-lato fonts-font-awesome
  fonts-aenigma fonts-averia-gwf fonts-bebas-neue fonts-beteckna fonts-breip fonts-cabinsketch
  fonts-cherrybomb fonts-comfortaa fonts-dancingscript fonts-dkg-handwriting fonts-dosis fonts-dustin
  fonts-f500 fonts-ferrite-core fonts-gnutypewriter fonts-havana fonts-kaushanscript fonts-kristi
  fonts-le-murmure fonts-league-spartan fonts-leckerli-one fonts-lobster fonts-national-park fonts-okolaks
  fonts-quicksand fonts-radisnoir fonts-rampart fonts-roboto-slab fonts-sjfonts fonts-staypuft
  fonts-tomsontalks fonts-yusei-magic
  fonts-urw-base35
  libglib2.0-dev libglib2.0-bin desktop-file-utils
  xvfb xauth x11vnc xdg-user-dirs xdg-utils libx11-dev libxtst-dev xdotool
  python3 iproute2 procps
  imagemagick libvips-tools libvips-dev time
  ffmpeg
)

kadrix_install_missing() {
  local missing=() pkg
  for pkg in "${KADRIX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

# Before anything is installed or configured: a folder whose path CMake cannot take stops here,
# where CMake's own checks would work, or delete, in folders beside it.
kadrix_check_folders() {
  bash "$KADRIX_ROOT/scripts/lib/check-folders" "$KADRIX_ROOT" "$KADRIX_BUILD"
}

# Both scripts configure with the same flags, warnings as errors included, so that what one of
# them has built the other does not build again.
kadrix_configure() {
  echo "Configuring the build in $KADRIX_BUILD"
  cmake -G Ninja -S "$KADRIX_ROOT" -B "$KADRIX_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADRIX_WERROR=ON "$@" \
    >/dev/null
}

# kadrix_build [cmake options...]: everything, the program, its bundle, the tests and the benchmarks.
kadrix_build() {
  kadrix_configure "$@"
  echo "Building Kadrix, its tests and benchmarks"
  cmake --build "$KADRIX_BUILD" --parallel "$(nproc)"
}

# The desktop's menu and "Open with" then offer Kadrix (this user only, no root). A run with
# moved folders leaves the desktop alone: the entry goes into the moved data folder, which is
# made for this user alone when it is new, as Kadrix makes it.
kadrix_register_desktop_entry() {
  local applications
  if [ -n "${KADRIX_DATA_DIR:-}" ]; then
    mkdir -p -m 700 "$KADRIX_DATA_DIR"
    applications="$KADRIX_DATA_DIR/applications"
  else
    applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  fi
  mkdir -p "$applications"
  cp "$KADRIX_BUILD/share/applications/kadrix.desktop" "$applications/kadrix.desktop"
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$applications" >/dev/null 2>&1 || true
  fi
}

# Only the program, its bundle and the package archives it downloads.
kadrix_build_program() {
  kadrix_configure
  echo "Building Kadrix, its bundle and its package archives (a few minutes the first time)"
  cmake --build "$KADRIX_BUILD" --target kadrix kadrix_packages --parallel "$(nproc)"
  echo "Built $KADRIX_BUILD/kadrix"
}
