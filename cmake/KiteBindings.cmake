# Lua binding modules generated at build time by tolua++ from the binding
# packages (.pkg), with the Kite conventions hook. The generated sources live
# in the build tree only. The module's main file holds the type registration,
# the root functions and the open function; the functions of its classes go
# into a fixed number of shard files that compile in parallel. Files whose
# text did not change keep their time stamps, so editing one package
# recompiles only the files it touches.

find_program(KITE_TOLUA_GENERATOR NAMES tolua++5.1 tolua++ REQUIRED)
set(KITE_BINDING_HOOK "${PROJECT_SOURCE_DIR}/lib/kite/scripting/lua/bindings/kite_binding_conventions.lua"
  CACHE INTERNAL "tolua++ generator hook of the Kite binding conventions")
set(KITE_BINDING_SHARDS 8 CACHE STRING "Class shard files per generated binding module")
# Shard files compiled as one unit: a shard of a small module is mostly its
# headers, parsed once per unit. The module's main file stays apart, as its
# collectors of value types have the same names in every module.
set(KITE_BINDING_UNITY_SHARDS 4 CACHE STRING "Shard files of a binding module compiled as one unit")

# kite_generated_bindings(TARGET <library> NAME <module> PACKAGE <module .pkg>)
# Generates tolua_<module>.cpp (which defines tolua_<module>_open) and its
# shards from the package, run in the package's folder so that its $pfile
# lines name the other packages of that folder, and adds them to the library.
function(kite_generated_bindings)
  cmake_parse_arguments(K "" "TARGET;NAME;PACKAGE" "" ${ARGN})
  get_filename_component(package_dir "${K_PACKAGE}" DIRECTORY)
  file(GLOB packages CONFIGURE_DEPENDS "${package_dir}/*.pkg")
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/generated")
  set(main "${out_dir}/tolua_${K_NAME}.cpp")
  set(outputs "${main}")
  foreach(i RANGE 1 ${KITE_BINDING_SHARDS})
    list(APPEND outputs "${out_dir}/tolua_${K_NAME}_${i}.cpp")
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
    COMMAND "${KITE_TOLUA_GENERATOR}" -L "${KITE_BINDING_HOOK}" -n "${K_NAME}"
            -E "shards=${KITE_BINDING_SHARDS}" -E "shard_dir=${out_dir}"
            -o "${main}.tmp" "${K_PACKAGE}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${main}.tmp" "${main}"
    COMMAND "${CMAKE_COMMAND}" -E remove "${main}.tmp"
    WORKING_DIRECTORY "${package_dir}"
    DEPENDS ${packages} "${KITE_BINDING_HOOK}" "${KITE_TOLUA_GENERATOR}"
    COMMENT "Generating Lua bindings ${K_NAME}"
    VERBATIM)
  target_sources(${K_TARGET} PRIVATE ${outputs})
  set_target_properties(${K_TARGET} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(i RANGE 1 ${KITE_BINDING_SHARDS})
    math(EXPR unit "(${i} - 1) / ${KITE_BINDING_UNITY_SHARDS}")
    set_source_files_properties("${out_dir}/tolua_${K_NAME}_${i}.cpp" PROPERTIES UNITY_GROUP "${K_NAME}_${unit}")
  endforeach()
  # The API reference reads every module's packages the same way.
  set_property(GLOBAL APPEND PROPERTY KITE_BINDING_MODULES "${K_NAME}|${K_PACKAGE}")
endfunction()
