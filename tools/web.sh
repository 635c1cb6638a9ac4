#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site/ (an HTML page, the
# .js and the .wasm: static files any web server can serve).
#
# Everything comes from Debian: the emscripten compiler, and the sources of
# SDL2, SDL2_ttf, FreeType, SDL2_image, SDL2_mixer and SQLite, fetched with
# `apt-get source` through a private deb-src list used for that one call (the
# system's apt configuration is left alone). Sources and built libraries are
# cached under build-web/, so later runs only rebuild the game.
#
# Usage: tools/web.sh            build (installs what is missing first)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
WEB=$ROOT/build-web
SRC=$WEB/src
PREFIX=$WEB/prefix
JOBS=${JOBS:-$(nproc)}
# emscripten's JavaScript tools find Debian's node modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

PACKAGES=(emscripten node-acorn binaryen cmake make tcl gzip)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ---- sources, once ----
SOURCES=(libsdl2 libsdl2-ttf freetype libsdl2-image libsdl2-mixer sqlite3)
mkdir -p "$SRC"
if [ ! -f "$SRC/.fetched" ]; then
  APT=$WEB/apt
  mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial"
  . /etc/os-release
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian ${VERSION_CODENAME:-bookworm} main" \
    > "$APT/sources.list"
  APTOPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
           -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "APT::Sandbox::User=$(id -un)")
  apt-get "${APTOPTS[@]}" update -qq
  (cd "$SRC" && apt-get "${APTOPTS[@]}" source --download-only -qq "${SOURCES[@]}")
  for t in "$SRC"/*.orig.tar.*; do
    case "$t" in *.asc|*-www.tar.*|*-ft2demos.*|*-ft2docs.*) continue ;; esac
    tar -C "$SRC" -xf "$t"
  done
  touch "$SRC/.fetched"
fi
dir_of() { find "$SRC" -maxdepth 1 -type d -name "$1" | head -1; }

# ---- libraries, once each ----
# Compiled straight from their sources with emcc: SDL2 ships a ready
# configuration for the browser (SDL_config_emscripten.h), and the others need
# only a few defines, so no configure step has to probe the compiler.
mkdir -p "$PREFIX/include/SDL2" "$PREFIX/lib" "$WEB/deps"
CFLAGS_DEP=(-O2 -DNDEBUG)
build_lib() {  # name output.a include-flags... -- sources...
  local name=$1 out=$2; shift 2
  local flags=() srcs=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  srcs=("$@")
  [ -f "$WEB/deps/$name.done" ] && return 0
  echo "Building $name for the browser (${#srcs[@]} files)"
  local obj=$WEB/deps/$name
  rm -rf "$obj"; mkdir -p "$obj"
  local i=0
  : >"$obj.log"
  for f in "${srcs[@]}"; do
    i=$((i + 1))
    emcc "${CFLAGS_DEP[@]}" "${flags[@]}" -c "$f" -o "$obj/$i.o" 2>>"$obj.log" &
    if [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; then wait -n || true; fi
  done
  wait
  if [ "$(find "$obj" -name '*.o' | wc -l)" -ne "${#srcs[@]}" ]; then
    grep -m 20 -B2 -A3 'error' "$obj.log" || sed -n 1,40p "$obj.log"
    echo "building $name for the browser failed"
    exit 1
  fi
  rm -f "$PREFIX/lib/$out"
  emar rcs "$PREFIX/lib/$out" "$obj"/*.o
  touch "$WEB/deps/$name.done"
}

SDL=$(dir_of 'SDL2-2*')
sdl_dirs=(src src/atomic src/audio src/audio/disk src/audio/dummy src/audio/emscripten src/cpuinfo src/dynapi
  src/events src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/hidapi src/joystick
  src/joystick/emscripten src/libm src/loadso/dlopen src/locale src/locale/emscripten src/misc
  src/misc/emscripten src/power src/power/emscripten src/render src/render/software src/render/opengles2
  src/sensor src/sensor/dummy src/stdlib src/thread src/thread/generic src/timer src/timer/unix src/video
  src/video/emscripten src/video/yuv2rgb)
sdl_srcs=()
for d in "${sdl_dirs[@]}"; do for f in "$SDL/$d"/*.c; do [ -f "$f" ] && sdl_srcs+=("$f"); done; done
build_lib sdl2 libSDL2.a -I"$SDL/include" -I"$SDL/src" -- "${sdl_srcs[@]}"
cp -u "$SDL"/include/*.h "$PREFIX/include/SDL2/"

FT=$(dir_of 'freetype-2*')
ft_srcs=()
for m in base/ftsystem.c base/ftinit.c base/ftdebug.c base/ftbase.c base/ftbbox.c base/ftglyph.c base/ftbitmap.c \
         base/ftmm.c base/ftsynth.c base/ftstroke.c truetype/truetype.c sfnt/sfnt.c smooth/smooth.c \
         autofit/autofit.c psnames/psnames.c raster/raster.c gzip/ftgzip.c; do
  ft_srcs+=("$FT/src/$m")
done
# Only what the game's TrueType fonts need.
mkdir -p "$WEB/deps/ftconfig"
cat >"$WEB/deps/ftconfig/tw_ftmodule.h" <<'HDR'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
HDR
build_lib freetype libfreetype.a -I"$FT/include" -I"$WEB/deps/ftconfig" -DFT2_BUILD_LIBRARY \
  '-DFT_CONFIG_MODULES_H="tw_ftmodule.h"' -- "${ft_srcs[@]}"
mkdir -p "$PREFIX/include/freetype2"; cp -ru "$FT/include/." "$PREFIX/include/freetype2/"

TTF=$(dir_of 'SDL2_ttf-2*')
build_lib sdl2_ttf libSDL2_ttf.a -I"$PREFIX/include/SDL2" -I"$FT/include" -DTTF_USE_HARFBUZZ=0 -- "$TTF/SDL_ttf.c"
cp -u "$TTF/SDL_ttf.h" "$PREFIX/include/SDL2/"

IMG=$(dir_of 'SDL2_image-2*')
# Every format file is compiled: those not enabled here become stubs.
img_srcs=()
for f in "$IMG"/IMG*.c; do case "$f" in *IMG_WIC.c) ;; *) img_srcs+=("$f") ;; esac; done
build_lib sdl2_image libSDL2_image.a -I"$PREFIX/include/SDL2" -I"$IMG" -DUSE_STBIMAGE -DLOAD_PNG -DLOAD_JPG \
  -DLOAD_BMP -DSDL_IMAGE_SAVE_PNG=1 -DSDL_IMAGE_SAVE_JPG=0 -- "${img_srcs[@]}"
cp -u "$IMG/SDL_image.h" "$PREFIX/include/SDL2/"

MIX=$(dir_of 'SDL2_mixer-2*')
mix_srcs=("$MIX"/src/*.c "$MIX"/src/codecs/*.c)
build_lib sdl2_mixer libSDL2_mixer.a -I"$PREFIX/include/SDL2" -I"$MIX/include" -I"$MIX/src" -I"$MIX/src/codecs" \
  -DMUSIC_WAV -- "${mix_srcs[@]}"
cp -u "$MIX/include/SDL_mixer.h" "$PREFIX/include/SDL2/"

if [ ! -f "$WEB/deps/sqlite.done" ]; then
  echo "Building sqlite for the browser"
  s=$(dir_of 'sqlite3-3*')
  rm -rf "$WEB/deps/sqlite"; mkdir -p "$WEB/deps/sqlite"
  # The single-file form is generated by the source tree's own tools (tclsh, cc).
  (cd "$WEB/deps/sqlite" && "$s/configure" --disable-tcl >config.log 2>&1 && make sqlite3.c >make.log 2>&1) \
    || { tail -30 "$WEB/deps/sqlite/make.log"; exit 1; }
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_ENABLE_DBSTAT_VTAB \
    -c "$WEB/deps/sqlite/sqlite3.c" -o "$WEB/deps/sqlite/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$WEB/deps/sqlite/sqlite3.o"
  cp "$WEB/deps/sqlite/sqlite3.h" "$PREFIX/include/"
  touch "$WEB/deps/sqlite.done"
fi
# The JSON library is header-only: the system's copy serves as it is.
mkdir -p "$PREFIX/include/nlohmann"
cp -ru /usr/include/nlohmann/. "$PREFIX/include/nlohmann/"
# The command-line parser is header-only too.
mkdir -p "$PREFIX/include/CLI"; cp -ru /usr/include/CLI/. "$PREFIX/include/CLI/"
# The transfer library's declarations only: links are escaped by our own code
# when the library cannot be loaded, as in a browser.
curl_h=$(dirname "$(find /usr/include -name curl.h -path '*curl/curl.h' | head -1)")
mkdir -p "$PREFIX/include/curl"; cp -u "$curl_h"/*.h "$PREFIX/include/curl/"

# This emscripten's C++ library has coroutines only under std::experimental;
# the compiler accepts them under std when the names are there.
# (Written only when it changes, so a rebuild does not recompile every file.)
cat >"$WEB/deps/coroutine.new" <<'HDR'
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
HDR
cmp -s "$WEB/deps/coroutine.new" "$PREFIX/include/coroutine" || cp "$WEB/deps/coroutine.new" "$PREFIX/include/coroutine"

# ---- the game ----
emcmake cmake -S "$ROOT" -B "$WEB/game" -DCMAKE_BUILD_TYPE=Release -DTW_WEB_PREFIX="$PREFIX" \
  -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=OFF >"$WEB/game.log" 2>&1 || { tail -40 "$WEB/game.log"; exit 1; }
rm -f "$WEB/game/tumblewick.wasm" "$WEB/game/tumblewick.js"
cmake --build "$WEB/game" -j"$JOBS" --target tumblewick 2>&1 | grep -E "error|warning: unused" | head -40 || true
[ -f "$WEB/game/tumblewick.wasm" ] || { echo "the game did not build for the browser"; exit 1; }
rm -rf "$WEB/site"; mkdir -p "$WEB/site"
cp "$WEB/game/tumblewick.js" "$WEB/game/tumblewick.wasm" "$WEB/game/tumblewick.data" "$WEB/site/"
cp "$ROOT/web/index.html" "$WEB/site/index.html"
echo "Browser build: $WEB/site ($(du -sh "$WEB/site" | cut -f1); $(tar -C "$WEB/site" -czf - . | wc -c) bytes compressed)"
