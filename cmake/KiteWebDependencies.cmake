# The browser build's stand-ins for the desktop's system libraries, defined
# under the target names the desktop finds them by, so that the libraries
# declare their dependencies once. The Debian libraries built for the browser
# (tools/web deps) are found as on the desktop, through the prefix that
# CMAKE_FIND_ROOT_PATH and PKG_CONFIG_LIBDIR name.

# Every library here is a static archive: each one's own dependencies
# (pkg-config's private ones, such as libsndfile's FLAC, Ogg, Vorbis and
# Opus) are linked with it.
set(PKG_CONFIG_ARGN "--static" CACHE STRING "Arguments to supply to pkg-config" FORCE)
find_package(PkgConfig REQUIRED)
# The header-only libraries and those found without pkg-config (rapidjson,
# uthash, Chipmunk) are in the prefix's include folder, where the desktop
# has them in the system's.
find_path(KITE_WEB_INCLUDE_DIR rapidjson/rapidjson.h REQUIRED)
include_directories(SYSTEM "${KITE_WEB_INCLUDE_DIR}")

# GL ES 2.0 through Emscripten's WebGL 1, with its EGL for the current
# context and GL entry points. Client-side vertex arrays and the other ES 2.0
# features that WebGL lacks are emulated.
add_library(PkgConfig::EGL INTERFACE IMPORTED)
target_link_options(PkgConfig::EGL INTERFACE -lEGL -lGL -sFULL_ES2=1 -sMAX_WEBGL_VERSION=1)

# No X server: the page's canvas is the window.
add_library(PkgConfig::X11 INTERFACE IMPORTED)

# Fonts are the files the page ships (the catalog's browser form): FreeType
# only, no fontconfig.
pkg_check_modules(FONT REQUIRED IMPORTED_TARGET freetype2)

# Emscripten's OpenAL over Web Audio.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

# Debian's lua-zlib sources cannot be had: its preloaded module is left out.
set(KITE_LUA_WITHOUT_ZLIB ON)
# LuaSocket's script modules come with its browser build.
# (the path is taken under the prefix, as every search here)
find_path(KITE_LUASOCKET_SCRIPT_DIR socket.lua PATHS /share/lua/5.1 NO_DEFAULT_PATH REQUIRED)

# C++ exceptions are caught in the engine: Emscripten turns catching off
# unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# libcurl's place is taken by Emscripten's fetch (the transfer's browser
# form), which asks no IndexedDB cache of it.
add_library(PkgConfig::CURL INTERFACE IMPORTED)
target_link_options(PkgConfig::CURL INTERFACE -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0)
# FFmpeg: the sources over it are not in the browser build
# (cmake/KiteWebSources.cmake), so it stands empty.
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
# libwebsockets' place is taken by the browser's WebSocket through
# Emscripten's API (the WebSocket transport and the game server's bridge
# connection).
add_library(PkgConfig::WEBSOCKETS INTERFACE IMPORTED)
target_link_options(PkgConfig::WEBSOCKETS INTERFACE -lwebsocket.js)
