# The browser build (emcmake cmake ... -DQUINTARO_WEB_DEPS=<folder from tools/web/build-deps.sh>): the
# libraries come from that folder, the game's assets from a release build (QUINTARO_PREBUILT_ASSETS), and the
# result is quintaro.js + quintaro.wasm + quintaro.data (the home screen's assets) + quintaro-<game>.data (each
# game's, fetched on entry; tools/web/asset_packages.json says which file is whose) for the page shell in web/.
set(QUINTARO_WEB_DEPS "" CACHE PATH "Static WebAssembly libraries made by tools/web/build-deps.sh")
if(NOT QUINTARO_WEB_DEPS OR NOT EXISTS "${QUINTARO_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "QUINTARO_WEB_DEPS must name the folder tools/web/build-deps.sh prints")
endif()
if(NOT QUINTARO_PREBUILT_ASSETS)
  message(FATAL_ERROR "the browser build packs a release build's assets: set QUINTARO_PREBUILT_ASSETS")
endif()

# Emscripten's libc++ still spells coroutines std::experimental (see engine/Coroutine.h), and EM_ASM
# blocks name their arguments $0, $1 ...
target_compile_options(quintaro_warnings INTERFACE -Wno-deprecated-experimental-coroutine
  -Wno-dollar-in-identifier-extension)

# Header-only libraries from the system, seen through a folder of their own so no other system header
# leaks into the WebAssembly build.
set(web_headers ${CMAKE_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann stb)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

set(d ${QUINTARO_WEB_DEPS})
add_library(quintaro_web_sdl INTERFACE)
target_include_directories(quintaro_web_sdl SYSTEM INTERFACE ${d}/include ${web_headers})
target_link_libraries(quintaro_web_sdl INTERFACE ${d}/lib/libSDL2_ttf.a ${d}/lib/libfreetype.a
  ${d}/lib/libSDL2_image.a ${d}/lib/libSDL2_mixer.a ${d}/lib/libSDL2.a)
add_library(quintaro_web_sqlite INTERFACE)
target_include_directories(quintaro_web_sqlite SYSTEM INTERFACE ${d}/include ${web_headers})
target_link_libraries(quintaro_web_sqlite INTERFACE ${d}/lib/libsqlite3.a)
add_library(SQLite::SQLite3 ALIAS quintaro_web_sqlite)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
add_library(PkgConfig::SDL2 ALIAS quintaro_web_sdl)

# The asset folder split into the home package's files (preloaded) and the games' packages (fetched on entry,
# beside quintaro.data).
find_program(QUINTARO_NODE node REQUIRED)
set(QUINTARO_WEB_HOME_ASSETS ${CMAKE_BINARY_DIR}/home_assets)
add_custom_target(quintaro_web_packages
  COMMAND ${QUINTARO_NODE} ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.mjs --assets ${QUINTARO_PREBUILT_ASSETS}
    --home ${QUINTARO_WEB_HOME_ASSETS} --packages ${CMAKE_BINARY_DIR}
  COMMENT "Packing the browser build's assets" VERBATIM)

# Link flags of the page's module.
set(QUINTARO_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # JavaScript helpers that SDL's web audio calls from its inline JavaScript.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/platform/web/sdl_js_helpers.json"
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/web_runtime.js"
  # The home screen's assets as one data file, loaded (with progress) before main().
  "SHELL:--preload-file ${QUINTARO_WEB_HOME_ASSETS}@/assets")
