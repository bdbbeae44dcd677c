# The distribution's hardening flags for the native builds that ship (format
# checks, fortified C library calls, stack protector, read-only relocations
# bound at load time), asked of dpkg-buildflags so that they follow the
# distribution. Its optimisation and debug flags are left out: the build type
# chooses those. The sanitizer builds keep their own instrumentation, which
# fortified calls would get in the way of.
if(EMSCRIPTEN OR KELVARA_SANITIZE)
  return()
endif()
find_program(KELVARA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KELVARA_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: building without the distribution's hardening flags")
  return()
endif()
foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
            "DEB_CFLAGS_MAINT_STRIP=-g -O2" "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
            ${KELVARA_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(hardening_${kind} ${flags})
endforeach()
# Fortified calls need an optimised build (glibc warns otherwise).
add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${hardening_CPPFLAGS}>"
                    "$<$<COMPILE_LANGUAGE:CXX>:${hardening_CXXFLAGS}>" "$<$<COMPILE_LANGUAGE:C>:${hardening_CFLAGS}>")
add_link_options(${hardening_LDFLAGS})
message(STATUS "Hardening flags: ${hardening_CPPFLAGS} ${hardening_CXXFLAGS} ${hardening_LDFLAGS}")
