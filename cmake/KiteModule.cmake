# Helpers that keep every library and test folder declared in one line.

# kite_library(NAME <target> DIR <folder> | DIRS <folders...>
#              [ROOT <where the folders are, lib/ by default>] [DEPS <targets...>])
# A static library made of every source in the folders (not their subfolders:
# each subfolder that is a library of its own declares itself).
function(kite_library)
  cmake_parse_arguments(K "" "NAME;DIR;ROOT" "DIRS;DEPS" ${ARGN})
  if(NOT K_ROOT)
    set(K_ROOT "${PROJECT_SOURCE_DIR}/lib")
  endif()
  set(sources "")
  foreach(dir ${K_DIR} ${K_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS "${K_ROOT}/${dir}/*.cpp" "${K_ROOT}/${dir}/*.c")
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${K_NAME} STATIC ${sources})
  target_include_directories(${K_NAME} PUBLIC "${K_ROOT}")
  if(K_DEPS)
    target_link_libraries(${K_NAME} PUBLIC ${K_DEPS})
  endif()
endfunction()

# The entry point every test binary shares, compiled once, with the one
# precompiled GoogleTest header they all reuse: parsing that header is most of
# what a small test file costs, and one copy per binary cost minutes on two
# cores. Test code is never hot, and optimising the expanded assertion macros
# is most of a test file's compile time: the engine under test keeps its own
# optimisation level, the tests' own code builds unoptimised.
function(kite_test_main)
  add_library(kite_test_main OBJECT "${PROJECT_SOURCE_DIR}/tests/main/TestMain.cpp")
  target_link_libraries(kite_test_main PRIVATE GTest::gtest)
  target_compile_options(kite_test_main PRIVATE $<$<CONFIG:Debug>:-O0>)
  target_precompile_headers(kite_test_main PRIVATE <gtest/gtest.h>)
endfunction()

# kite_test(NAME <target> DIR <folder under tests/> LABEL <label> [LIBS <targets...>])
# One GoogleTest binary per test folder, run by CTest in shards.
function(kite_test)
  cmake_parse_arguments(K "" "NAME;DIR;LABEL" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${K_DIR}/*.cpp")
  add_executable(${K_NAME} ${sources} $<TARGET_OBJECTS:kite_test_main>)
  target_include_directories(${K_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS} kite_test_support GTest::gtest)
  target_compile_options(${K_NAME} PRIVATE $<$<CONFIG:Debug>:-O0>)
  target_precompile_headers(${K_NAME} REUSE_FROM kite_test_main)
  # Test files share most of their headers (the engine's and GoogleTest's):
  # compiled a few at a time they are parsed once per batch, not once per file.
  set_target_properties(${K_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # The binary runs as a few GoogleTest shards, not one process per test
  # case: starting a sanitized process with its GL context costs more than
  # most tests. Pick cases with the binary's --gtest_filter.
  set(shards 2)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${K_NAME}.${shard} COMMAND ${K_NAME})
    set_tests_properties(${K_NAME}.${shard} PROPERTIES LABELS ${K_LABEL}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
