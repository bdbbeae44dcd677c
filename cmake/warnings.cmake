# Project-wide compiler settings: warnings for our own targets, sanitizers for all.
add_library(kelvara_warnings INTERFACE)
target_compile_options(kelvara_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
if(KELVARA_WERROR)
  target_compile_options(kelvara_warnings INTERFACE -Werror)
endif()

if(KELVARA_SANITIZE)
  add_compile_options(-fsanitize=${KELVARA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KELVARA_SANITIZE})
  # GCC's sanitizer instrumentation makes its flow analysis report variables in
  # library templates (std::regex, std::function) as maybe-uninitialized.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(kelvara_warnings INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
