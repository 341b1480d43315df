#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_ttf with FreeType, SDL2_mixer,
# SQLite) as static WebAssembly libraries from Debian's own source packages. Nothing is downloaded from
# anywhere else: emscripten's "ports" are not used.
#
# The sources are compiled directly, in parallel: SDL with its own static configuration for emscripten
# (trimmed to what the game uses), the satellites with the defines of the formats the game loads. A CMake
# configure of SDL runs hundreds of checks through emcc one at a time, which alone takes longer than this
# whole script.
#
# The result goes to a cache folder outside the tree, keyed by the source versions, the compiler and this
# script, so later builds reuse it:   ${XDG_CACHE_HOME:-~/.cache}/quintaro-web/deps-<key>/{include,lib}
# Prints that folder on its last line.
#
#   tools/web/build-deps.sh [--jobs N]
set -euo pipefail

jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: $0 [--jobs N]" >&2; exit 2 ;;
  esac
done

# Debian's emcc looks for Debian's acorn module, which a non-Debian node does not find by itself.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cache_root="${QUINTARO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quintaro-web}"
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype sqlite3)

# A private apt configuration with a deb-src entry for the system's suite: the system's sources stay as
# they are.
apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/lists/partial"
echo "deb-src http://deb.debian.org/debian $suite main" > "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Debug::NoLocking=1")
if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" update -qq 2>&1 | grep -v "unsandboxed" >&2 || true
fi

versions=""
for p in "${packages[@]}"; do
  v=$(apt-cache "${apt_opts[@]}" showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')
  [ -n "$v" ] || { echo "no source package $p in $suite" >&2; exit 1; }
  versions+="$p=$v "
done
emver=$(emcc --version | sed -n 1p)  # sed reads it all: head would leave emcc writing to a closed pipe
key=$( (echo "$versions"; echo "$emver"; cat "$0") | sha256sum | cut -c1-16)
prefix="$cache_root/deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/obj" "$prefix/include/SDL2" "$prefix/lib"
echo "Building the web libraries ($versions) into $prefix" >&2
cd "$work/src"
for p in "${packages[@]}"; do
  # Only the upstream sources are needed: no Debian patching (dpkg-source) takes place.
  apt-get "${apt_opts[@]}" source --download-only "$p" >"$work/apt-$p.log" 2>&1 ||
    { cat "$work/apt-$p.log" >&2; exit 1; }
done
for f in *.orig.tar.*; do
  case "$f" in *-ft2demos*|*-ft2docs*|*-www*|*.asc) continue ;; esac
  tar xf "$f"
done
src_of() { find "$work/src" -maxdepth 1 -type d -iname "$1" | head -1; }
sdl=$(src_of 'SDL2-*'); img=$(src_of 'SDL2_image-*'); ttf=$(src_of 'SDL2_ttf-*'); mix=$(src_of 'SDL2_mixer-*')
ft=$(src_of 'freetype-*'); sqlite=$(src_of 'sqlite3-*')

# compile LIB FLAGS -- FILES...: one object a file, $jobs at a time, then one static library.
compile() {
  local lib=$1; shift
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  mkdir -p "$work/obj/$lib"
  printf '%s\n' "$@" | nl -ba -w1 -s' ' | xargs -P "$jobs" -L1 bash -c \
    'emcc -Os -w -c "$1" -o "'"$work/obj/$lib"'/$0.o" '"$(printf '%q ' "${flags[@]}")"' || exit 255' ||
    { echo "$lib: compile failed" >&2; exit 1; }
  emar rcs "$prefix/lib/$lib.a" "$work/obj/$lib"/*.o
  echo "== $lib ($# files)" >&2
}

# --- SDL2: SDL's static configuration for emscripten, without threads, joysticks, haptics, sensors,
# shared-object loading, power, the disk and dummy audio drivers.
cp "$sdl"/include/*.h "$prefix/include/SDL2/"
conf="$prefix/include/SDL2/SDL_config_emscripten.h"
sed -i -e 's|^#define SDL_AUDIO_DRIVER_DISK 1|/* no disk audio */|' \
       -e 's|^#define SDL_AUDIO_DRIVER_DUMMY 1|/* no dummy audio */|' \
       -e 's|^#define SDL_JOYSTICK_EMSCRIPTEN 1|#define SDL_JOYSTICK_DISABLED 1|' \
       -e 's|^#define SDL_SENSOR_DUMMY 1|#define SDL_SENSOR_DISABLED 1|' \
       -e 's|^#define SDL_LOADSO_DLOPEN 1|#define SDL_LOADSO_DISABLED 1|' \
       -e 's|^#define SDL_POWER_EMSCRIPTEN 1|#define SDL_POWER_DISABLED 1|' "$conf"
grep -q "SDL_JOYSTICK_DISABLED" "$conf" || { echo "SDL's emscripten configuration has changed" >&2; exit 1; }
sdl_files=()
for d in . atomic audio audio/emscripten cpuinfo dynapi events file filesystem/emscripten haptic haptic/dummy \
         joystick joystick/dummy loadso/dummy locale locale/emscripten misc misc/emscripten power render \
         render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix \
         video video/emscripten video/yuv2rgb; do
  for f in "$sdl/src/$d"/*.c; do sdl_files+=("$f"); done
done
compile libSDL2 -I"$prefix/include/SDL2" -I"$sdl/src" -- "${sdl_files[@]}"

# --- SDL2_image: PNG and JPEG read through stb_image; PNG written through the bundled miniz.
cp "$img/SDL_image.h" "$prefix/include/SDL2/"
img_files=()
for f in "$img"/IMG*.c; do [ "$(basename "$f")" = IMG_WIC.c ] || img_files+=("$f"); done
compile libSDL2_image -I"$prefix/include/SDL2" -DLOAD_PNG -DLOAD_JPG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1 -- "${img_files[@]}"

# --- FreeType: the modules the game's TrueType and OpenType (CFF) fonts need, no zlib, bzip2, png, harfbuzz or brotli.
mkdir -p "$work/ftconfig/freetype/config"
cat > "$work/ftconfig/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
cat > "$work/ftconfig/freetype/config/quintaro_ftoption.h" <<'OPTIONS'
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_USE_ZLIB
OPTIONS
ft_defines=(-I"$work/ftconfig" -I"$ft/include" '-DFT_CONFIG_MODULES_H=<freetype/config/ftmodule.h>'
            '-DFT_CONFIG_OPTIONS_H=<freetype/config/quintaro_ftoption.h>')
ft_files=("$ft"/src/base/{ftsystem,ftinit,ftdebug,ftbase,ftbbox,ftbitmap,ftglyph,ftmm,ftstroke,ftsynth}.c
          "$ft"/src/autofit/autofit.c "$ft"/src/truetype/truetype.c "$ft"/src/sfnt/sfnt.c
          "$ft"/src/psnames/psnames.c "$ft"/src/smooth/smooth.c "$ft"/src/cff/cff.c "$ft"/src/psaux/psaux.c
          "$ft"/src/pshinter/pshinter.c)
compile libfreetype -DFT2_BUILD_LIBRARY "${ft_defines[@]}" -- "${ft_files[@]}"

# --- SDL2_ttf over that FreeType, without HarfBuzz.
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"
compile libSDL2_ttf -I"$prefix/include/SDL2" "${ft_defines[@]}" -- "$ttf/SDL_ttf.c"

# --- SDL2_mixer: WAVE effects and Ogg Vorbis music through the bundled stb_vorbis.
cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"
compile libSDL2_mixer -I"$prefix/include/SDL2" -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" \
  -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -- "$mix"/src/*.c "$mix"/src/codecs/*.c

# --- SQLite: the amalgamation is generated from the source tree by its own (host) build, then compiled.
# One connection and no threads in the page: exclusive locking keeps the write-ahead log's index in
# memory, so no shared-memory file is needed.
mkdir -p "$work/sqlite"
(cd "$work/sqlite" && "$sqlite/configure" --disable-tcl >"$work/sqlite.log" 2>&1 &&
  make -j "$jobs" sqlite3.c >>"$work/sqlite.log" 2>&1) || { tail -40 "$work/sqlite.log" >&2; exit 1; }
cp "$work/sqlite/sqlite3.h" "$prefix/include/"
compile libsqlite3 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 \
  -DSQLITE_DQS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_DEFAULT_MEMSTATUS=0 -- "$work/sqlite/sqlite3.c"

echo "$versions" > "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
