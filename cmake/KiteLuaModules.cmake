# The Debian Lua modules that the script host preloads.
#
# kite_find_lua_modules(): sets KITE_LUA_MODULE_LIBRARIES to the static
#   archives of lua-cjson, lua-zlib (unless KITE_LUA_WITHOUT_ZLIB),
#   LuaFileSystem and LuaSocket (socket and mime cores), so their luaopen_*
#   functions link into the engine itself.
# kite_embed_luasocket_scripts(<target>): adds to the target a source,
#   generated in the build tree, holding LuaSocket's script modules.
#
# Run as a script (cmake -DOUTPUT=... -DSCRIPT_DIR=... -P this file) it writes
# that generated source.

set(KITE_LUASOCKET_MODULES
  ltn12 mime socket.ftp socket.headers socket.http socket.mbox socket.smtp
  socket.tp socket.url socket)

if(CMAKE_SCRIPT_MODE_FILE)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(module IN LISTS KITE_LUASOCKET_MODULES)
    string(REPLACE "." "/" path "${module}")
    file(READ "${SCRIPT_DIR}/${path}.lua" bytes HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    string(APPEND arrays "const unsigned char kScript${index}[] = {${bytes}};\n")
    string(APPEND entries "    {\"${module}\", \"@${path}.lua\", kScript${index}, sizeof kScript${index}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}"
    "// Generated at build time from the lua-socket package's scripts.\n"
    "#include \"kite/scripting/lua/lua_extensions/KTLuaSocketScripts.h\"\n\n"
    "namespace kite {\n\nnamespace {\n${arrays}} // namespace\n\n"
    "const KTLuaEmbeddedScript kKTLuaSocketScripts[] = {\n${entries}};\n"
    "const size_t kKTLuaSocketScriptCount = ${index};\n\n} // namespace kite\n")
  return()
endif()

function(kite_find_lua_modules)
  set(libraries "")
  set(names cjson zlib filesystem socket mime)
  if(KITE_LUA_WITHOUT_ZLIB)
    list(REMOVE_ITEM names zlib)
  endif()
  foreach(name ${names})
    find_library(KITE_LUA_MODULE_${name} NAMES liblua5.1-${name}.a REQUIRED)
    list(APPEND libraries "${KITE_LUA_MODULE_${name}}")
  endforeach()
  set(KITE_LUA_MODULE_LIBRARIES "${libraries}" PARENT_SCOPE)
endfunction()

function(kite_embed_luasocket_scripts target)
  find_path(KITE_LUASOCKET_SCRIPT_DIR socket.lua PATHS /usr/share/lua/5.1 NO_DEFAULT_PATH REQUIRED)
  set(inputs "")
  foreach(module IN LISTS KITE_LUASOCKET_MODULES)
    string(REPLACE "." "/" path "${module}")
    list(APPEND inputs "${KITE_LUASOCKET_SCRIPT_DIR}/${path}.lua")
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/KTLuaSocketScripts.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${output}" "-DSCRIPT_DIR=${KITE_LUASOCKET_SCRIPT_DIR}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS ${inputs} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding LuaSocket's script modules"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
