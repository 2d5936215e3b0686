# The libraries the Linux build finds on the system, built for Windows from the pinned sources
# that scripts/setup-windows.sh puts under build/windows-deps, under the Linux build's target
# names, so every folder's CMakeLists.txt links them unchanged.
enable_language(C)
enable_language(RC)  # the executable's icon, manifest and version
set(TESSALY_WINDOWS_DEPS "${CMAKE_SOURCE_DIR}/build/windows-deps"
    CACHE PATH "pinned third-party sources and the WebView2 SDK (scripts/setup-windows.sh)")
set(deps "${TESSALY_WINDOWS_DEPS}")
if(NOT EXISTS "${deps}/sqlite/deps/sqlite3/sqlite3.c" OR NOT EXISTS "${deps}/brotli/brotli/c")
  message(FATAL_ERROR "${deps} lacks the pinned sources: run scripts/setup-windows.sh first")
endif()

find_package(Threads REQUIRED)

# SQLite from its amalgamation, thread-safe as the system library is.
add_library(tessaly_sqlite3 STATIC "${deps}/sqlite/deps/sqlite3/sqlite3.c")
target_include_directories(tessaly_sqlite3 SYSTEM PUBLIC "${deps}/sqlite/deps/sqlite3")
target_compile_definitions(tessaly_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_DEFAULT_FOREIGN_KEYS=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_ENABLE_FTS5 SQLITE_ENABLE_RTREE)
add_library(SQLite::SQLite3 ALIAS tessaly_sqlite3)

# The Brotli decoder: the host only decompresses its embedded asset table.
set(brotli "${deps}/brotli/brotli/c")
add_library(tessaly_brotlidec STATIC
  "${brotli}/common/dictionary.c" "${brotli}/common/transform.c"
  "${brotli}/dec/bit_reader.c" "${brotli}/dec/decode.c" "${brotli}/dec/huffman.c"
  "${brotli}/dec/state.c")
target_include_directories(tessaly_brotlidec SYSTEM PUBLIC "${brotli}/include")
add_library(PkgConfig::BROTLI ALIAS tessaly_brotlidec)

# nlohmann-json is header-only: Debian's headers, without the rest of /usr/include.
find_path(TESSALY_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(nlohmann_include "${CMAKE_BINARY_DIR}/windows-include")
file(MAKE_DIRECTORY "${nlohmann_include}")
file(CREATE_LINK "${TESSALY_NLOHMANN_DIR}/nlohmann" "${nlohmann_include}/nlohmann" SYMBOLIC)
add_library(tessaly_nlohmann_json INTERFACE)
target_include_directories(tessaly_nlohmann_json SYSTEM INTERFACE "${nlohmann_include}")
add_library(nlohmann_json::nlohmann_json ALIAS tessaly_nlohmann_json)

# GoogleTest from Debian's source package files.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
# (it defines GTest::gtest and GTest::gtest_main itself)

# Test programs are run under Wine by scripts/test-windows.sh, one process per program, never
# while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The embed generator runs on the build machine: a native one, built by scripts/build-windows.sh.
set(TESSALY_EMBED_GENERATOR "" CACHE FILEPATH "embed generator built for the build machine")

# The WebView2 SDK (header and loader DLL).
set(TESSALY_WEBVIEW2_SDK "${deps}/webview2" CACHE PATH "build/native folder of Microsoft.Web.WebView2")

# Google Benchmark's source is in none of the registries this build draws on: the bridge
# benchmark is built against a small driver with the same interface (bench/windows/driver).
add_library(tessaly_bench_driver INTERFACE)
target_include_directories(tessaly_bench_driver INTERFACE "${CMAKE_SOURCE_DIR}/bench/windows/driver")
add_library(benchmark::benchmark ALIAS tessaly_bench_driver)
