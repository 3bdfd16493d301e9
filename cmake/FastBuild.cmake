# What keeps a cold build of the whole tree short: a faster linker for the
# many sanitizer-linked programs, unity builds, and the standard and Qt headers
# compiled once and shared by every target (vt_use_precompiled_headers in
# VeltraneTargets.cmake).

include(CheckLinkerFlag)

# lld when installed, else the system linker. Each test program links the
# sanitizer runtimes and most of the libraries, and the system linker spends
# longer on that than on compiling most units. Debian's mold (1.10) is not
# offered: depending on section sizes it can place the start of the RELRO
# range on a page no LOAD segment maps, and the loader then refuses the
# program ("cannot apply additional memory protection after relocation");
# scripts/check-relro.sh checks every linked file for that.
set(VT_LINKER "auto" CACHE STRING "Linker: auto (lld), lld, mold or system")
set_property(CACHE VT_LINKER PROPERTY STRINGS auto lld mold system)
if(VT_LINKER STREQUAL "auto")
  set(candidates lld)
elseif(VT_LINKER STREQUAL "system")
  set(candidates)
else()
  set(candidates ${VT_LINKER})
endif()
foreach(linker IN LISTS candidates)
  # Looked for on every configuration, so that a linker installed later is
  # taken up; the flag is checked only once it is there.
  find_program(VT_${linker}_PROGRAM NAMES ${linker} ld.${linker})
  if(VT_${linker}_PROGRAM AND EXISTS "${VT_${linker}_PROGRAM}")
    check_linker_flag(CXX "-fuse-ld=${linker}" VT_LINKS_WITH_${linker})
  else()
    unset(VT_${linker}_PROGRAM CACHE)
    unset(VT_LINKS_WITH_${linker} CACHE)
  endif()
  if(VT_LINKS_WITH_${linker})
    add_link_options(-fuse-ld=${linker})
    set(VT_LINKER_USED ${linker})
    break()
  endif()
endforeach()
if(VT_LINKER_USED)
  message(STATUS "Linking with ${VT_LINKER_USED}")
elseif(NOT VT_LINKER STREQUAL "system")
  message(STATUS "Linking with the system linker (scripts/bootstrap.sh installs lld)")
endif()

# Units of one target compiled together in batches: the headers each of them
# includes, and the templates they instantiate, are compiled once per batch.
# A unit that cannot share a batch is marked SKIP_UNITY_BUILD_INCLUSION in its
# folder's CMakeLists.txt. Turn it off for quick rebuilds of single units.
option(VT_UNITY_BUILD "Compile the units of each target in batches" ON)
set(VT_UNITY_BATCH_SIZE 16 CACHE STRING "Units per batch of a unity build")
set(CMAKE_UNITY_BUILD ${VT_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VT_UNITY_BATCH_SIZE})

# No library generates headers for another, so moc may run on a target's
# sources before the libraries it links are built; otherwise each library
# waits for every library below it and the build runs layer by layer.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
