#!/usr/bin/env bash
# Configures an installable build of the source tree in its own folder, builds
# it and makes the Debian package, as a packager would:
#   build_package.sh SOURCE_DIR BUILD_DIR GENERATOR CXX_COMPILER WERROR
# Later tests read BUILD_DIR (cmake --install) and the .deb inside it.
# The compiler and linker flags are Debian's hardening flags, as
# dpkg-buildflags gives them to every package of the distribution.
set -euo pipefail
source_dir=$1 build_dir=$2 generator=$3 cxx=$4 werror=$5

cd "$source_dir" # dpkg-buildflags maps this directory out of the debug info
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$source_dir" -B "$build_dir" -G "$generator" \
    -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUELVO_PACKAGED=ON \
    -DQUELVO_BUILD_TESTS=OFF \
    -DQUELVO_BUILD_BENCH=OFF \
    -DQUELVO_WERROR="$werror"
cmake --build "$build_dir"
rm -f "$build_dir"/quelvo_*.deb
(cd "$build_dir" && cpack -G DEB)
ls -l "$build_dir"/quelvo_*.deb
