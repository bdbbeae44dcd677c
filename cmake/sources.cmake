# kelvara_sources(VAR DIR...): every .cpp below the given folders, re-globbed at
# build time so that a new file needs no edit of a CMakeLists.txt.
function(kelvara_sources var)
  set(found "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE part CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND found ${part})
  endforeach()
  list(SORT found)
  set(${var} "${found}" PARENT_SCOPE)
endfunction()
