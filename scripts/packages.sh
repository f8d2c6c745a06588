# Sourced by the project's scripts: makes sure the Debian packages the build needs are present.
# As root it installs what is missing; otherwise it names the packages and stops.

ARCUS_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev libicu-dev
    libcairo2-dev libfreetype-dev libfontconfig-dev fonts-wine
    libsdl2-dev xvfb xauth libxtst-dev
    libsndfile1-dev
    ccache nlohmann-json3-dev
    # The Windows builds and Wine to test them (scripts/windows); Wine's 32-bit side is an i386 package.
    mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
    wine wine32:i386 wine64
)

arcus_ensure_packages() {
    local missing=()
    local pkg
    for pkg in "${ARCUS_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing; please install them (as root):" >&2
        echo "  apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    apt-get update -qq || true
    apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Configures (once) and builds the default preset: the sanitizer build that tests and the demo use.
arcus_build() {
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cd "$top" || exit 1
    if [ ! -f build/CMakeCache.txt ]; then
        cmake --preset default >/dev/null || exit 1
    fi
    cmake --build --preset default || exit 1
}
