# The recipes of tools/web deps (sourced by it): how each dependency builds
# for the browser. The key of the built prefix hashes this file, so any
# change here builds every dependency again; the driver's own changes do not.
# The recipes: name, Debian source package, recipe function (below), and
# the names of the libraries it builds on. Independent recipes build at once,
# in this order: the longest first, so that none of them is left alone at
# the end of the build.
recipes=(
  "openssl       openssl         build_openssl"
  "ogg           libogg          build_ogg"
  "sqlite        sqlite3         build_sqlite"
  "mpg123        mpg123          build_mpg123"
  "amrnb         opencore-amr    build_amrnb"
  "libwebp       libwebp         build_libwebp"
  "opus          opus            build_opus"
  "zlib          zlib            build_zlib"
  "libjpeg       libjpeg-turbo   build_libjpeg"
  "flac          flac            build_flac            ogg"
  "vorbis        libvorbis       build_vorbis          ogg"
  "sndfile       libsndfile      build_sndfile         ogg vorbis flac opus"
  "libpng        libpng1.6       build_libpng          zlib"
  "libtiff       tiff            build_libtiff         zlib libjpeg"
  "freetype      freetype        build_freetype        zlib libpng"
  "minizip       minizip         build_minizip         zlib"
  "tinyxml2      tinyxml2        build_tinyxml2"
  "chipmunk      chipmunk        build_chipmunk"
  "lua           lua5.1          build_lua"
  "lua-cjson     lua-cjson       build_lua_cjson       lua"
  "lua-lfs       lua-filesystem  build_lua_filesystem  lua"
  "lua-socket    luasocket       build_lua_socket      lua"
  "rapidjson     rapidjson       build_rapidjson"
  "uthash        uthash          build_uthash"
)
# Recipes building at once (each with -j$jobs: most of a build from source
# is its configure step, which runs one check at a time).
concurrent=6

# ---- the build systems' steps, shared by the recipes ----

flags="-O2"

# autotools_configure [configure options...]: configures a static-only build.
autotools_configure() {
  # Older configure scripts do not know Emscripten's system name: their
  # system tables are refreshed, as Debian's packaging does.
  local table
  for table in $(find . -name config.sub -o -name config.guess); do
    cp "/usr/share/misc/$(basename "$table")" "$table"
  done
  emconfigure ./configure --prefix="$prefix" --host=wasm32-unknown-emscripten \
    --disable-shared --enable-static CC="$direct emcc" CXX="$direct em++" "$@"
}

# autotools_build [configure options...]: a static-only autotools build.
autotools_build() {
  autotools_configure "$@"
  emmake make -j"$jobs"
  emmake make install
}

# cmake_configure [cache options...]: configures a static-only CMake build.
cmake_configure() {
  emcmake cmake -S . -B _build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_C_COMPILER_LAUNCHER="$direct" -DCMAKE_CXX_COMPILER_LAUNCHER="$direct" "$@"
}

# cmake_library <target> <archive> <module file> [cache options...]: builds
# the one library target of a CMake build whose install step wants all of its
# targets, and installs the archive and pkg-config module file (the recipe
# installs the headers), both named from the build folder.
cmake_library() {
  local target="$1" archive="$2" module="$3"
  shift 3
  cmake_configure "$@"
  cmake --build _build -j"$jobs" --target "$target"
  cp "_build/$archive" "$prefix/lib/"
  cp "_build/$module" "$prefix/lib/pkgconfig/"
}

# cmake_build [cache options...]: a static-only CMake build.
cmake_build() {
  cmake_configure "$@"
  cmake --build _build -j"$jobs"
  cmake --install _build
}

# wasm32_type_sizes <variable=size...>: presets CMake's check_type_size
# results (its test programs, run under Node, misread them).
wasm32_type_sizes() {
  local pair
  for pair in "$@"; do
    echo "-DHAVE_${pair%=*}=TRUE -D$pair"
  done
}

# archive <library name> <sources...>: compiles C sources into lib<name>.a,
# for the sources whose own build makes only shared objects or programs.
archive() {
  local name="$1"; shift
  local objects=() pids=() source pid
  mkdir -p _objects
  for source in "$@"; do
    objects+=("_objects/$(basename "${source%.c}").o")
    "$direct" emcc $flags $CPPFLAGS -c "$source" -o "${objects[-1]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  emar rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

# install_headers <folder under include/> <headers...>
install_headers() {
  local dir="$prefix/include/$1"; shift
  mkdir -p "$dir"
  cp "$@" "$dir/"
}

# pkgconfig <name> <version> <cflags> <libs>: writes the module file that a
# library's own build would have written.
pkgconfig() {
  cat > "$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
Name: $1
Description: $1 for the browser
Version: $2
Cflags: $3
Libs: $4
PC
}

# ---- one recipe per library ----

build_zlib() {
  emconfigure env CC="$direct emcc" ./configure --prefix="$prefix" --static
  emmake make -j"$jobs" libz.a
  emmake make install
}
build_minizip() {
  archive minizip ioapi.c mztools.c unzip.c zip.c
  install_headers minizip crypt.h ioapi.h mztools.h unzip.h zip.h
  pkgconfig minizip "$version" "-I\${prefix}/include/minizip" "-L\${prefix}/lib -lminizip -lz"
}
build_tinyxml2() { cmake_build -Dtinyxml2_BUILD_TESTING=OFF; }
build_libpng() { autotools_build --disable-tools; }
# The library alone, not its programs.
build_libjpeg() {
  cmake_library jpeg-static libjpeg.a pkgscripts/libjpeg.pc -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF $(wasm32_type_sizes SIZE_T=4 UNSIGNED_LONG=4)
  install_headers . jpeglib.h jerror.h jmorecfg.h _build/jconfig.h
}
# The codec library alone: its decoder-only, container and mux libraries
# compile the same sources again.
build_libwebp() {
  cmake_library webp libwebp.a src/libwebp.pc -DWEBP_ENABLE_SIMD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
    -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
  install_headers webp src/webp/decode.h src/webp/encode.h src/webp/types.h
}
build_libtiff() {
  cmake_build -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Djbig=OFF \
    -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF -Djpeg=ON -Dzlib=ON \
    $(wasm32_type_sizes SIZEOF_SIZE_T=4)
}
build_freetype() {
  cmake_build -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON
}
# Lua's own makefile builds the interpreter too: the library alone, with the
# POSIX features the browser's C library has.
build_lua() {
  local sources
  sources=$(ls src/l*.c | grep -v -e src/lua.c -e src/luac.c)
  # Debian's luaconf.h names the architecture's module folder from this.
  echo '#define DEB_HOST_MULTIARCH "wasm32-emscripten"' > src/lua5.1-deb-multiarch.h
  CPPFLAGS="$CPPFLAGS -DLUA_USE_POSIX" archive lua5.1 $sources
  install_headers lua5.1 src/lua.h src/luaconf.h src/lua5.1-deb-multiarch.h src/lualib.h src/lauxlib.h etc/lua.hpp
  pkgconfig lua5.1 "$version" "-I\${prefix}/include/lua5.1" "-L\${prefix}/lib -llua5.1 -lm"
}
# The Lua C modules as Debian's static archives name them.
lua_cppflags() { echo "$CPPFLAGS -I$prefix/include/lua5.1"; }
build_lua_cjson() {
  CPPFLAGS="$(lua_cppflags)" archive lua5.1-cjson lua_cjson.c strbuf.c fpconv.c
  # The opener's declaration, as Debian's Lua packaging writes it.
  printf 'extern int luaopen_cjson(lua_State*);\n' > "$prefix/include/lua5.1/lua-cjson.h"
}
build_lua_filesystem() {
  CPPFLAGS="$(lua_cppflags)" archive lua5.1-filesystem src/lfs.c
  install_headers lua5.1 src/lfs.h
}
build_lua_socket() {
  CPPFLAGS="$(lua_cppflags)" archive lua5.1-socket \
    src/{luasocket,timeout,buffer,io,auxiliar,compat,options,inet,tcp,udp,except,select,usocket}.c
  CPPFLAGS="$(lua_cppflags)" archive lua5.1-mime src/mime.c src/compat.c
  # Its script modules, embedded into the engine at build time.
  mkdir -p "$prefix/share/lua/5.1/socket"
  cp src/ltn12.lua src/mime.lua src/socket.lua "$prefix/share/lua/5.1/"
  local module
  for module in ftp headers http mbox smtp tp url; do
    cp "src/$module.lua" "$prefix/share/lua/5.1/socket/"
  done
}
# The library alone; Debian's makefile builds its generators (lemon...) with
# the build machine's compiler when told that it cross-builds.
build_sqlite() {
  autotools_configure --disable-tcl --disable-readline --disable-load-extension --disable-threadsafe
  emmake make -j"$jobs" CROSS_BUILDING=yes libsqlite3.la sqlite3.h sqlite3.pc
  emmake make CROSS_BUILDING=yes lib_install
  install_headers . sqlite3.h
  cp sqlite3.pc "$prefix/lib/pkgconfig/"
}
build_chipmunk() { cmake_build -DBUILD_DEMOS=OFF -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON; }
build_rapidjson() { cp -r include/rapidjson "$prefix/include/"; }
build_uthash() { install_headers . src/*.h; }
# libcrypto and libssl only; the browser has neither threads nor assembly.
# The engine signs, checks, hashes and encrypts with RSA, EC, SHA, MD5 and
# AES keys in PEM and X.509 forms: the many ciphers, digests and protocols
# that it never names are left out (each is compile time).
build_openssl() {
  ./Configure linux-generic32 no-asm no-shared no-threads no-dso no-engine no-async \
    no-tests no-legacy no-aria no-bf no-blake2 no-camellia no-cast no-cmp no-cms no-comp no-ct \
    no-gost no-idea no-md4 no-mdc2 no-ocb no-ocsp no-rc2 no-rc4 no-rc5 no-rmd160 no-scrypt \
    no-seed no-siphash no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ts no-whirlpool no-ui-console \
    --prefix="$prefix" --libdir=lib CC="$direct emcc" AR=emar RANLIB=emranlib
  make -j"$jobs" build_libs
  make install_dev
}
build_ogg() { autotools_build; }
build_vorbis() { autotools_build --disable-docs --disable-examples --disable-oggtest; }
build_flac() {
  autotools_build --disable-programs --disable-examples --disable-cpplibs --disable-doxygen-docs \
    --disable-xmms-plugin --disable-oggtest --disable-asm-optimizations --disable-stack-smash-protection
}
build_opus() { autotools_build --disable-doc --disable-extra-programs --disable-intrinsics --disable-rtcd; }
# Debian's source has no generated configure script: its CMake build.
build_sndfile() {
  cmake_build -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_REGTEST=OFF -DENABLE_CPACK=OFF \
    -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF
}
# libmpg123 alone, not its output and resampling libraries or programs.
build_mpg123() {
  autotools_configure --with-cpu=generic_fpu --disable-modules --with-audio=dummy --with-default-audio=dummy
  local only=(lib_LTLIBRARIES=src/libmpg123/libmpg123.la nodist_include_HEADERS=src/libmpg123/mpg123.h
    pkgconfig_DATA=libmpg123.pc)
  emmake make -j"$jobs" "${only[@]}" src/libmpg123/libmpg123.la libmpg123.pc
  emmake make "${only[@]}" install-libLTLIBRARIES install-nodist_includeHEADERS install-includeHEADERS \
    install-pkgconfigDATA
}
# The narrow-band codec alone, not the wide-band decoder beside it.
build_amrnb() {
  autotools_configure --disable-examples
  emmake make -C amrnb -j"$jobs"
  emmake make -C amrnb install
}
