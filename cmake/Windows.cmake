# Windows build (MinGW-w64, i686): stub.exe, the Windows tools and the platform tests.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# Everything is linked statically so each program is one self-contained file.
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

# Strings are the reference-counted kind: one pointer instead of 24 bytes, so
# the frames of the string-heavy code shrink and most of their slots are
# reached with a one-byte offset (6.5 KB less for stub.exe). The programs are
# single-threaded and never write through c_str(); writing through data() or
# operator[] unshares a string first, as with the other kind.
add_compile_definitions(_GLIBCXX_USE_CXX11_ABI=0)

# The shipped programs and their libraries are built small: no exceptions and
# no unwind tables, -Oz, and optimised across files at link time. The stack is
# kept at the four-byte alignment Windows itself keeps; no code here asks for
# more. A switch is a chain of comparisons rather than a table of addresses,
# each of which would also need a base relocation.
set(STUB_SMALL_CODE -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-threadsafe-statics
                    -mstack-alignment=4)
# Nothing is inlined that would grow the code, neither when compiling nor
# when the program is optimised as a whole: calls stay calls (12.5 KB less for
# stub.exe than with -Oz's usual threshold); functions that come out the same
# are merged into one.
set(STUB_SMALL_OPT -Oz -fno-jump-tables "SHELL:-mllvm -inline-threshold=0")
# The libraries hold intermediate code, which lld optimises with the program
# that links them; test programs link it too, at lld's usual level.
set(STUB_SMALL_LINK -Wl,-mllvm,-inline-threshold=0 -Wl,-mllvm,-enable-merge-functions
                    # The runtime objects' unwind tables (nothing reads them) share the
                    # read-only section instead of a section of their own, padded to 512 bytes.
                    -Wl,-Xlink=-merge:.eh_frame=.rdata)
# The system DLLs' import libraries as short import libraries, from which the
# linker writes the import tables itself: MinGW's carry a call thunk and a
# pointer to their head object for each function, which the linker keeps
# (12 bytes a function: 1.3 KB of code, 330 bytes of relocations and 650
# bytes of read-only data in stub.exe). See scripts/short-import-libs.py. The
# C runtime's library, which also holds code, is used as it is.
find_program(STUB_LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
# The system DLLs the programs link (kernel32 comes with every program).
set(STUB_SYSTEM_DLLS kernel32 user32 gdi32 comctl32 comdlg32 advapi32 shell32 ole32)
set(STUB_IMPORT_LIBS ${CMAKE_BINARY_DIR}/import-libs)
set(system_libs)
foreach(dll ${STUB_SYSTEM_DLLS})
  find_library(STUB_SYSTEM_LIB_${dll} NAMES lib${dll}.a REQUIRED)
  list(APPEND system_libs ${STUB_SYSTEM_LIB_${dll}})
endforeach()
# Made at each configuration; a library is rewritten only when it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/short-import-libs.py)
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/short-import-libs.py
                        ${STUB_LLVM_DLLTOOL} ${STUB_IMPORT_LIBS} ${system_libs}
                COMMAND_ERROR_IS_FATAL ANY)
list(APPEND STUB_SMALL_LINK -L${STUB_IMPORT_LIBS})
list(TRANSFORM system_libs REPLACE ".*/" "${STUB_IMPORT_LIBS}/" OUTPUT_VARIABLE STUB_SHORT_IMPORT_LIBS)

# With STUB_LINE_TABLES on, the programs keep their symbols and line tables
# (the code is the same): scripts/size-report.sh --by-source builds them so to
# tell which source file each function's bytes come from.
option(STUB_LINE_TABLES "Keep symbols and line tables in the shipped programs" OFF)
set(STUB_LINES $<$<BOOL:${STUB_LINE_TABLES}>:-g1>)
set(STUB_SYMBOLS $<IF:$<BOOL:${STUB_LINE_TABLES}>,-g1,-s>)

# A library of a shipped program; optimised for size unless given other
# optimisation options.
function(stub_small_library target)
  set(optimisation ${ARGN})
  if(NOT optimisation)
    set(optimisation ${STUB_SMALL_OPT})
  endif()
  target_compile_options(${target} PRIVATE ${STUB_SMALL_CODE} ${optimisation} -flto ${STUB_LINES})
endfunction()

# A shipped program: small code, link-time optimisation over everything, its
# own handling of runtime failures (src/RuntimeFailure.win.cpp), without the
# start-up code's parts it has no use for (src/StartupTrim.win.cpp), stripped;
# its linker map in map/ feeds scripts/size-report.sh. A window program (one
# with WinMain) starts at its own entry point instead of the runtime's start-up
# code (src/ProgramEntry.win.cpp); `CONSOLE` keeps that code for a program with
# main().
function(stub_small_program target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/RuntimeFailure.win.cpp
                                   ${PROJECT_SOURCE_DIR}/src/StartupTrim.win.cpp)
  target_compile_options(${target} PRIVATE ${STUB_SMALL_CODE} ${STUB_SMALL_OPT} -flto ${STUB_LINES})
  target_link_options(${target} PRIVATE ${STUB_SMALL_OPT} -flto ${STUB_SMALL_LINK} ${STUB_SYMBOLS}
                      -Wl,-Map=${CMAKE_BINARY_DIR}/map/$<TARGET_FILE_BASE_NAME:${target}>.map)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${STUB_SHORT_IMPORT_LIBS})
  if(NOT "CONSOLE" IN_LIST ARGN)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/ProgramEntry.win.cpp)
    target_link_options(${target} PRIVATE -nostartfiles -Wl,-e,ProgramEntry)
  endif()
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/map)

include(cmake/ZlibInflate.cmake)
# The packed texts are inflated with the same zlib.
target_link_libraries(stub_pure PUBLIC stub_zlib)

add_library(stub_win STATIC ${STUB_WIN_SOURCES})
target_include_directories(stub_win PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(stub_win PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(stub_win PUBLIC stub_pure ${STUB_SYSTEM_DLLS})
target_link_libraries(stub_win PRIVATE stub_warnings)
stub_small_library(stub_pure)
stub_small_library(stub_win)

# The stub: a GUI program, stripped, with its resources. After linking, the PE
# headers are moved to 0x100 so the package builder can write its random letters
# at 0x90 and the stored length at 0xF8.
add_executable(stub WIN32 ${PROJECT_SOURCE_DIR}/src/entry.cpp
                          ${PROJECT_SOURCE_DIR}/src/resources/stub.rc)
target_link_libraries(stub PRIVATE stub_win stub_warnings)
# The manifest goes in without its comments and indentation (a quarter of its
# bytes; every package carries them). Written only when it changes, so an edit
# reconfigures and rebuilds the resources.
set(stub_manifest ${PROJECT_SOURCE_DIR}/src/resources/stub.manifest)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stub_manifest})
file(READ ${stub_manifest} manifest)
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" manifest "${manifest}")
string(REGEX REPLACE ">[ \t\r\n]+<" "><" manifest "${manifest}")
string(REGEX REPLACE "[ \t\r\n]+" " " manifest "${manifest}")
string(STRIP "${manifest}" manifest)
file(CONFIGURE OUTPUT ${STUB_GENERATED}/stub.min.manifest CONTENT "${manifest}" @ONLY)
# The resource compiler's includes are not scanned: a new icon or manifest must rebuild.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/resources/stub.rc PROPERTIES OBJECT_DEPENDS
  "${PROJECT_SOURCE_DIR}/src/resources/stub.ico;${STUB_GENERATED}/stub.min.manifest")
stub_small_program(stub)
# (Not in the build with line tables, whose many debug sections leave no room
# for the section table there; that build only feeds the size report.)
if(NOT STUB_LINE_TABLES)
  add_custom_command(TARGET stub POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/move-pe-header.py $<TARGET_FILE:stub>
    VERBATIM)
endif()

foreach(helper winctl planted product)
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/e2e/${helper}/CMakeLists.txt)
    add_subdirectory(tests/e2e/${helper})
  endif()
endforeach()

foreach(tool engine vdebug stubpack)
  if(EXISTS ${PROJECT_SOURCE_DIR}/tools/${tool}/CMakeLists.txt)
    add_subdirectory(tools/${tool})
  endif()
endforeach()

# GoogleTest from Debian's sources, built with the cross compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# The source tree is looked for where Debian's googletest package puts it, or
# where STUB_GOOGLETEST_SOURCE_DIR (cache or environment) says.
find_path(STUB_GOOGLETEST_SOURCE_DIR NAMES googletest/include/gtest/gtest.h
          HINTS ENV STUB_GOOGLETEST_SOURCE_DIR PATHS /usr/src/googletest
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "GoogleTest's source tree, built with the cross compiler for the platform tests")
if(NOT STUB_GOOGLETEST_SOURCE_DIR)
  message(FATAL_ERROR "GoogleTest's sources are missing: run scripts/setup.sh (package googletest) "
                      "or set STUB_GOOGLETEST_SOURCE_DIR")
endif()
add_subdirectory(${STUB_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

file(GLOB PLATFORM_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/*.cpp)
add_executable(platform_tests ${PLATFORM_TEST_SOURCES})
target_link_libraries(platform_tests PRIVATE stub_win stub_warnings gtest gtest_main version)
target_compile_definitions(platform_tests PRIVATE
  STUB_EXE_NAME="stub.exe")
add_dependencies(platform_tests stub)
# The tests find stub.exe and the tools beside themselves.
set_target_properties(stub platform_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
target_link_libraries(platform_tests PRIVATE crypt32 wininet)
# The loopback test server (plain http, https from a test authority, https
# from an untrusted one) runs for the whole test run as a fixture; the tests
# read its ports and the authority's certificate from the folder named by
# STUB_TEST_SERVER.
set(STUB_TEST_SERVER_STATE ${CMAKE_BINARY_DIR}/testserver)
add_test(NAME testserver.start
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/support/testserver.py start ${STUB_TEST_SERVER_STATE})
add_test(NAME testserver.stop
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/support/testserver.py stop ${STUB_TEST_SERVER_STATE})
set_tests_properties(testserver.start PROPERTIES FIXTURES_SETUP testserver)
set_tests_properties(testserver.stop PROPERTIES FIXTURES_CLEANUP testserver)
gtest_discover_tests(platform_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                     PROPERTIES FIXTURES_REQUIRED testserver ENVIRONMENT STUB_TEST_SERVER=${STUB_TEST_SERVER_STATE})

# Small programs the platform tests start (sleepers, windows that misbehave),
# built beside the tests; and the debug viewer, which the tests read through.
file(GLOB PLATFORM_HELPER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/helpers/*.cpp)
foreach(src ${PLATFORM_HELPER_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(helper_${name} WIN32 ${src})
  set_target_properties(helper_${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_compile_definitions(helper_${name} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_libraries(helper_${name} PRIVATE user32)
  add_dependencies(platform_tests helper_${name})
endforeach()
if(TARGET vdebug)
  add_dependencies(platform_tests vdebug)
endif()
# The extraction tests build their packages with the Windows build of stubpack.
if(TARGET stubpack)
  add_dependencies(platform_tests stubpack)
endif()

# Programs that host the stub's windows for the platform tests, which drive
# them from outside (one source file each, linked to the Win32 library and
# carrying the stub's resources and its handling of runtime failures).
file(GLOB PLATFORM_HOST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/hosts/*.cpp)
foreach(src ${PLATFORM_HOST_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} WIN32 ${src} ${PROJECT_SOURCE_DIR}/src/resources/stub.rc
                                ${PROJECT_SOURCE_DIR}/src/RuntimeFailure.win.cpp)
  target_link_libraries(${name} PRIVATE stub_win stub_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(platform_tests ${name})
endforeach()

# Benchmark programs: one folder each under bench/ (they print figures, never test).
file(GLOB BENCH_LISTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*/CMakeLists.txt)
foreach(list ${BENCH_LISTS})
  get_filename_component(dir ${list} DIRECTORY)
  add_subdirectory(${dir})
endforeach()
