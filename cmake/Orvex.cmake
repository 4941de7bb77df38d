# Build conventions shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  # ccache, with the precompiled headers made beside it (compile-launcher says how).
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/compile-launcher)
endif()

# Programs and libraries land together in bin/, as the installation expects:
# "Name.dll" in configuration loads bin/libName.so.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "\$ORIGIN")
set(CMAKE_INSTALL_RPATH "\$ORIGIN")

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Werror=format -Werror=return-type
                    -Werror=non-virtual-dtor -Werror=delete-non-virtual-dtor)
# The window classes keep the shape their callers are written against: a control's own
# Create(parent, form, id), the grid's OnKeyDown(key, processed) notifications and the like stand
# beside the window base's virtual functions of the same name and hide them on purpose. Every
# such pair in the tree was read and is meant, so the warning that flags each one says nothing.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-overloaded-virtual>)

# A clean build prints no warning; CI builds with this on so that a new one fails the run.
option(ORVEX_WERROR "Treat every compiler warning as an error" OFF)
if(ORVEX_WERROR)
  add_compile_options(-Werror)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Type information in every unit that uses a type, as GCC writes it: a debugger shows a class
  # even where the library holding its virtual functions has no debug information.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fstandalone-debug>)
endif()

# lld links in a fraction of the time and memory of the default linker, most of all programs
# with large debug information; clang 16 takes the lld of its own version when it is installed.
option(ORVEX_LLD "Link with lld when the compiler can" ON)
if(ORVEX_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ORVEX_HAS_LLD)
  if(ORVEX_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Debug information in full everywhere by default: test suites, benchmarks and fuzz replays too,
# so a debugger shows a failing test's own variables. A whole clean build costs the same CPU time
# within a minute either way (bench/README.md); -DORVEX_FULL_DEBUG_TESTS=OFF gives those programs
# line tables only (a backtrace still names every function, file and line, and the libraries they
# call keep everything), for objects a quarter of the size where disk is short.
option(ORVEX_FULL_DEBUG_TESTS "Full debug information in test, benchmark and fuzz programs too" ON)
set(ORVEX_TEST_DEBUG "")
if(NOT ORVEX_FULL_DEBUG_TESTS)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(ORVEX_TEST_DEBUG $<$<CONFIG:Debug,RelWithDebInfo>:-gline-tables-only>)
  else()
    set(ORVEX_TEST_DEBUG $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
endif()
# orvex_test_code(): every target of the calling folder and below is test code (above).
macro(orvex_test_code)
  add_compile_options(${ORVEX_TEST_DEBUG})
endmacro()

if(ORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORVEX_FUZZ needs clang (scripts/fuzz configures it)")
  endif()
  set(ORVEX_SANITIZE ON)
  # Coverage for libFuzzer in every library; only the fuzz programs link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(ORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # GCC's vptr check rejects a valid call through a base-class member pointer to a member of a
  # class whose script-type base is not its first base (every window control).
  add_compile_options(-fno-sanitize=vptr)
  add_link_options(-fsanitize=address,undefined)
  # clang puts the sanitizer runtime into programs only, so shared libraries keep its symbols
  # unresolved until they are loaded: they cannot be linked with --no-undefined.
else()
  add_link_options(-Wl,--no-undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Precompiled headers: the standard library and the platform layer's headers that most files
# include, made once for every library and once, with GoogleTest, for every test program (a
# header made for position-independent code does not serve a program, nor the other way round).
# Clang only: GCC's precompiled headers save little here. Headers are named in <> so the file
# CMake writes is the same in every checkout, which keeps the compiler cache shared.
option(ORVEX_PCH "Precompiled headers for the libraries and the test programs (clang)" ON)
set(ORVEX_PCH_ACTIVE OFF)
if(ORVEX_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(ORVEX_PCH_ACTIVE ON)
  # A header made without threads is refused to a unit built with them, and the other way round:
  # every unit is built with them.
  add_compile_options(-pthread)
  set(pch_headers <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
      <functional> <map> <memory> <mutex> <set> <string> <string_view> <unordered_map> <utility> <vector>
      <platform/mfc.h> <platform/path.h> <platform/array.h> <platform/map.h>)
  set(pch_includes ${CMAKE_SOURCE_DIR}/src/platform/base/include ${CMAKE_SOURCE_DIR}/src/platform/win/include
      ${CMAKE_SOURCE_DIR}/src/platform/gdi/include ${CMAKE_SOURCE_DIR}/src/platform/mfc/include)
  add_library(orvex_pch_library OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/pch.cpp)
  target_include_directories(orvex_pch_library PRIVATE ${pch_includes})
  target_precompile_headers(orvex_pch_library PRIVATE ${pch_headers})
  add_library(orvex_pch_program OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/pch.cpp)
  set_target_properties(orvex_pch_program PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(orvex_pch_program PRIVATE -fPIE)
  target_include_directories(orvex_pch_program PRIVATE ${pch_includes})
  target_precompile_headers(orvex_pch_program PRIVATE ${pch_headers} <gtest/gtest.h>)
  # GoogleTest's package gives its users this definition; the header made for them must have it
  # too, and so must every other program that starts from it (orvex_use_pch).
  target_compile_definitions(orvex_pch_program PRIVATE GTEST_HAS_PTHREAD=1)
  # Only test code starts from it (the libraries of the tools start from the other).
  target_compile_options(orvex_pch_program PRIVATE ${ORVEX_TEST_DEBUG})
endif()

# orvex_use_pch(<target> library|program): the target's C++ units start from the shared header.
function(orvex_use_pch target kind)
  if(ORVEX_PCH_ACTIVE)
    target_precompile_headers(${target} REUSE_FROM orvex_pch_${kind})
    if(kind STREQUAL "program")
      target_compile_definitions(${target} PRIVATE GTEST_HAS_PTHREAD=1)
    endif()
  endif()
endfunction()

# add_subdirectory for each direct child of `root` that has a CMakeLists.txt
function(orvex_add_subdirectories root)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${root}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# orvex_library(<name> [STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library lib<name>.so in bin/ with its public headers in include/.
function(orvex_library name)
  cmake_parse_arguments(A "STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  orvex_use_pch(${name} library)
endfunction()

# orvex_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, one CTest entry.
# Tests always run headless with the offscreen SDL driver, each suite in a session folder and with
# a temp folder (TMPDIR) of its own (two suites may share a test folder), so windows and scratch files of suites that run at the same
# time, in this build or in another checkout's, never meet.
find_package(GTest)
option(ORVEX_UNITY_TESTS "Compile each test suite's files a few at a time in one unit" ON)
function(orvex_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  orvex_use_pch(${name} program)
  # A suite's files compiled a few at a time in one unit: the headers they share are read once.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ORVEX_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 6)
  target_compile_definitions(${name} PRIVATE
    ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVEX_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    ORVEX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(sanitizer_env "")
  if(ORVEX_SANITIZE)
    set(sanitizer_env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp;")
  endif()
  set(temp ${CMAKE_CURRENT_BINARY_DIR}/tmp-${name})
  file(MAKE_DIRECTORY ${temp})
  # Python keeps its compiled modules to itself: the analysis helpers in bin/ get no __pycache__.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LC_ALL=C.UTF-8;PYTHONDONTWRITEBYTECODE=1;ORVEX_SESSION_DIR=${CMAKE_CURRENT_BINARY_DIR}/session-${name};TMPDIR=${temp};TEST_TMPDIR=${temp};${sanitizer_env}${A_ENV}")
endfunction()

# orvex_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program (not run by CTest).
find_package(benchmark QUIET)
function(orvex_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/common)
  target_compile_options(${name} PRIVATE ${ORVEX_TEST_DEBUG})
  orvex_use_pch(${name} program)
endfunction()

# orvex_resources(<module> <folder>): copies a folder of resource texts (dialog layouts "*.dlg",
# menus "*.menu", language subfolders) to bin/res/<module>/, the folder the module puts on the
# resource path when it loads.
function(orvex_resources module folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${f})
    configure_file(${f} ${CMAKE_BINARY_DIR}/bin/res/${module}/${rel} COPYONLY)
  endforeach()
endfunction()

# orvex_fuzz(<name> SOURCES ... LIBS ... [DEPENDS ...]): the libFuzzer target fuzz_<name> for one
# reader of outside input, and a CTest entry that runs it over every input in
# fuzz/corpus/<name>/ (seeds, and each crash found, kept as a regression input).
# Normal builds link the target with fuzz/replay_main.cpp, which only replays the inputs, so
# ./test.sh needs no clang; with -DORVEX_FUZZ=ON (clang, see scripts/fuzz) it links libFuzzer.
# DEPENDS: libraries the reader loads at run time, built before the target.
function(orvex_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  set(target fuzz_${name})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(ORVEX_FUZZ)
    add_executable(${target} ${A_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(replay ${target} -runs=0 ${corpus})
  else()
    # The replay main is the same for every target: compiled once.
    if(NOT TARGET fuzz_replay_main)
      add_library(fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    endif()
    add_executable(${target} ${A_SOURCES} $<TARGET_OBJECTS:fuzz_replay_main>)
    set(replay ${target} ${corpus})
  endif()
  target_link_libraries(${target} PRIVATE ${A_LIBS} Threads::Threads)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  orvex_use_pch(${target} program)
  target_compile_definitions(${target} PRIVATE ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(A_DEPENDS)
    add_dependencies(${target} ${A_DEPENDS})
  endif()
  add_test(NAME ${target} COMMAND ${replay} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(sanitizer_env "")
  if(ORVEX_SANITIZE)
    set(sanitizer_env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp;")
  endif()
  set(temp ${CMAKE_CURRENT_BINARY_DIR}/tmp-${name})
  file(MAKE_DIRECTORY ${temp})
  set_tests_properties(${target} PROPERTIES TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LC_ALL=C.UTF-8;PYTHONDONTWRITEBYTECODE=1;ORVEX_SESSION_DIR=${CMAKE_CURRENT_BINARY_DIR}/session-${name};TMPDIR=${temp};TEST_TMPDIR=${temp};${sanitizer_env}")
endfunction()
