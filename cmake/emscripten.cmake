# Building for WebAssembly with Debian's emscripten (3.1.6):
#   cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# emscripten's own platform file does the cross set-up (compilers, sysroot,
# CMAKE_SYSTEM_NAME Emscripten); this file adds what this toolchain lacks
# and what every Velm program built with it needs. Programs run under Node
# (CMAKE_CROSSCOMPILING_EMULATOR).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# libc++ 13 here has no std::bit_cast and no floating-point std::to_chars
# and std::from_chars: one header, read before every C++ file of this build
# alone, supplies them (src/platform/libcxx13_compat.h).
set(VELM_COMPAT_HEADER ${CMAKE_CURRENT_LIST_DIR}/../src/platform/libcxx13_compat.h)
get_filename_component(VELM_COMPAT_HEADER ${VELM_COMPAT_HEADER} ABSOLUTE)
# Exceptions are off by default in emscripten (a throw aborts, no catch is
# reached); the code catches in a few places, so they are on, compiling and
# linking. No threads: a page has no SharedArrayBuffer without special
# headers, so the program is built without -pthread and its evaluation pool
# has one thread (a pool of one makes no worker).
set(CMAKE_CXX_FLAGS_INIT "-include ${VELM_COMPAT_HEADER} -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# em++ runs Node scripts (acorn) that it finds through NODE_PATH only when
# Node is not Debian's own: every compile and link is given Debian's module
# directory.
set(VELM_EMSCRIPTEN_ENV env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${VELM_EMSCRIPTEN_ENV})
set(CMAKE_C_COMPILER_LAUNCHER ${VELM_EMSCRIPTEN_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${VELM_EMSCRIPTEN_ENV})
set(CMAKE_C_LINKER_LAUNCHER ${VELM_EMSCRIPTEN_ENV})

# No link-time optimisation: Debian's emscripten has no LTO builds of its
# system libraries, so check_ipo_supported (CMakeLists.txt) finds none and
# velm_optimise_links leaves the programs as they are.
# The model's copy for x86-64-v3 is an x86 ELF feature.
set(VELM_MODEL_CLONES OFF CACHE BOOL "")
# Tests and benchmarks are the native build's; this build is checked by
# comparing its programs with the native ones (scripts/test-web).
set(VELM_BUILD_TESTS OFF CACHE BOOL "")
set(VELM_BUILD_BENCH OFF CACHE BOOL "")

find_program(VELM_NODE NAMES node nodejs)
if(VELM_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELM_NODE})
endif()
