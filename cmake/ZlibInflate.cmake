# zlib for the stub: inflate only, small. The stub reads zlib streams with
# inflateInit and nothing else, so gzip support, deflate and the CRC tables
# stay out, and the code is built for size without unwind tables. The source is
# Debian's zlib package, which scripts/setup.sh fetches into STUB_ZLIB_SOURCE;
# without it the full MinGW zlib serves (about 24 KB more in stub.exe).
set(STUB_ZLIB_SOURCE "$ENV{HOME}/.cache/stub/zlib" CACHE PATH "Unpacked zlib source for the inflate-only build")

if(EXISTS ${STUB_ZLIB_SOURCE}/inflate.c)
  add_library(stub_zlib STATIC
    ${STUB_ZLIB_SOURCE}/adler32.c ${STUB_ZLIB_SOURCE}/inflate.c ${STUB_ZLIB_SOURCE}/inffast.c
    ${STUB_ZLIB_SOURCE}/inftrees.c ${STUB_ZLIB_SOURCE}/zutil.c)
  target_include_directories(stub_zlib SYSTEM PUBLIC ${STUB_ZLIB_SOURCE})
  # The fixed Huffman tables are built at the first fixed block instead of stored
  # (2 KB less); zlib builds them without a lock, and the programs inflate on
  # one thread only.
  target_compile_definitions(stub_zlib PRIVATE NO_GZIP BUILDFIXED)
  # -Os with the usual inlining: inflate's inner loop and the checksum set the
  # speed of extraction. Building the decoding tables (once a block) and the
  # allocation helpers are not in that loop and are built smallest.
  stub_small_library(stub_zlib -Os)
  set_source_files_properties(${STUB_ZLIB_SOURCE}/inftrees.c ${STUB_ZLIB_SOURCE}/zutil.c PROPERTIES
                              COMPILE_OPTIONS -Oz)
  target_compile_options(stub_zlib PRIVATE -w)
else()
  message(WARNING "zlib's source is not in ${STUB_ZLIB_SOURCE} (scripts/setup.sh fetches it): "
                  "stub.exe links the full MinGW zlib and comes out larger")
  add_library(stub_zlib INTERFACE)
  target_link_libraries(stub_zlib INTERFACE ZLIB::ZLIB)
endif()
