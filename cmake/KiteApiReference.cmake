# The script API reference: tools/api_reference reads every binding module's
# packages with tolua++ (the parse the bindings are generated from), runs the
# kite player for one headless frame to read what a running state registers,
# and writes docs/api/ (Markdown pages, an index, language-server
# annotations) into the build tree. docs/api/ in the repository is a copy of
# it, so that readers see the reference without building; the test
# api_reference.up_to_date fails when the copy is stale, and
#   cmake --build <build dir> --target api_reference_update
# refreshes it.

find_program(KITE_LUA_INTERPRETER NAMES lua5.1 REQUIRED)
set(tool_dir "${PROJECT_SOURCE_DIR}/tools/api_reference")
set(work_dir "${PROJECT_BINARY_DIR}/api_reference")
set(KITE_API_REFERENCE_DIR "${work_dir}/docs/api")

get_property(binding_modules GLOBAL PROPERTY KITE_BINDING_MODULES)
set(models)
foreach(entry ${binding_modules})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 module)
  list(GET parts 1 package)
  get_filename_component(package_dir "${package}" DIRECTORY)
  file(GLOB packages CONFIGURE_DEPENDS "${package_dir}/*.pkg")
  set(model "${work_dir}/models/${module}.lua")
  add_custom_command(
    OUTPUT "${model}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${work_dir}/models"
    COMMAND "${KITE_TOLUA_GENERATOR}" -L "${tool_dir}/model_hook.lua" -E "conventions=${KITE_BINDING_HOOK}"
            -E "source_root=${PROJECT_SOURCE_DIR}/lib" -E "depfile=${model}.d" -E "target=${model}"
            -n "${module}" -o "${model}" "${package}"
    WORKING_DIRECTORY "${package_dir}"
    DEPENDS ${packages} "${tool_dir}/model_hook.lua" "${KITE_BINDING_HOOK}"
    DEPFILE "${model}.d"
    COMMENT "Reading binding module ${module} for the API reference"
    VERBATIM)
  list(APPEND models "${model}")
endforeach()

# The native bridge keeps scripts from listing its class methods: a module
# of the tests' hostile walker lists them (for the walk and for the
# reference), loaded with package.loadlib. The player exports the Lua API
# and the engine's symbols to it, so it links nothing.
add_library(hostile_walker_bridge MODULE "${PROJECT_SOURCE_DIR}/tests/lua/hostile_walker/hostile_walker_bridge.cpp")
set_target_properties(hostile_walker_bridge PROPERTIES PREFIX "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(WALKER_LUA REQUIRED lua5.1)
target_include_directories(hostile_walker_bridge PRIVATE "${PROJECT_SOURCE_DIR}/lib" ${WALKER_LUA_INCLUDE_DIRS})

# A one-frame game whose main script writes the running state's names.
set(state_game "${work_dir}/state_game")
add_custom_command(
  OUTPUT "${work_dir}/state.lua"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${state_game}/scripts" "${state_game}/writable"
  COMMAND "${CMAKE_COMMAND}" -E copy "${tool_dir}/dump_state.lua" "${state_game}/scripts/main.lua"
  COMMAND "${CMAKE_COMMAND}" -E copy "${tool_dir}/registered_state.lua" "${state_game}/scripts/registered_state.lua"
  COMMAND "${CMAKE_COMMAND}" -E env "KITE_API_STATE=${work_dir}/state.lua"
          "KITE_API_BRIDGE_MODULE=$<TARGET_FILE:hostile_walker_bridge>"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lua/lsan.supp" ASAN_OPTIONS=intercept_tls_get_addr=0 LP_NUM_THREADS=0
          MESA_SHADER_CACHE_DISABLE=true
          $<TARGET_FILE:kite> --root "${state_game}" --writable "${state_game}/writable" --headless --frames 1
          --screenshot "${state_game}/writable/screenshot.png"
  DEPENDS kite hostile_walker_bridge "${tool_dir}/dump_state.lua" "${tool_dir}/registered_state.lua"
  COMMENT "Reading what a running state registers for the API reference"
  VERBATIM)

set(tool_files "${tool_dir}/api_reference.lua" "${tool_dir}/hand_written.lua")
add_custom_command(
  OUTPUT "${KITE_API_REFERENCE_DIR}/README.md"
  COMMAND "${CMAKE_COMMAND}" -E remove_directory "${KITE_API_REFERENCE_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${KITE_API_REFERENCE_DIR}/lua"
  COMMAND "${KITE_LUA_INTERPRETER}" "${tool_dir}/api_reference.lua" "${KITE_API_REFERENCE_DIR}"
          "${work_dir}/state.lua" ${models}
  DEPENDS ${models} "${work_dir}/state.lua" ${tool_files}
  COMMENT "Writing the API reference"
  VERBATIM)
add_custom_target(api_reference ALL DEPENDS "${KITE_API_REFERENCE_DIR}/README.md")

add_custom_target(api_reference_update
  COMMAND "${CMAKE_COMMAND}" -E remove_directory "${PROJECT_SOURCE_DIR}/docs/api"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${KITE_API_REFERENCE_DIR}" "${PROJECT_SOURCE_DIR}/docs/api"
  DEPENDS api_reference
  COMMENT "Copying the API reference into docs/api"
  VERBATIM)
