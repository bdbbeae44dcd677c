# Makes the generated res/ folder visible next to the program, where the
# program looks for it when run from the build tree:
#   cmake -DRES_DIR=<build>/res -DEXE_DIR=<dir of the program> -P link_res.cmake
if(EXE_DIR STREQUAL "" OR RES_DIR STREQUAL "")
  message(FATAL_ERROR "link_res.cmake needs RES_DIR and EXE_DIR")
endif()
get_filename_component(res "${RES_DIR}" REALPATH)
get_filename_component(dest "${EXE_DIR}/res" ABSOLUTE)
if(res STREQUAL dest)
  return()  # the program sits next to res/ already
endif()
if(IS_SYMLINK "${dest}")
  file(READ_SYMLINK "${dest}" current)
  if(current STREQUAL res)
    return()
  endif()
  file(REMOVE "${dest}")
elseif(EXISTS "${dest}")
  message(STATUS "${dest} exists and is not a link; leaving it alone")
  return()
endif()
file(MAKE_DIRECTORY "${EXE_DIR}")
file(CREATE_LINK "${res}" "${dest}" SYMBOLIC)
