# The 128-bit key that encrypted textures are prepared with, as four 32-bit
# parts. It is a build setting so that no source file holds it: the game hands
# it to the texture cache at launch and the asset tools encrypt with it.
# Targets that need it link kelvara_texture_key and write
#   constexpr engine::TextureKey key = {KELVARA_TEXTURE_KEY};
set(KELVARA_TEXTURE_KEY "0x6b2f1d94,0xc07e35a1,0x2d9b84f6,0x5e13a7c8"
    CACHE STRING "Texture key: four 32-bit parts, comma-separated (hex 0x... or decimal)")

set(_part "(0x[0-9A-Fa-f]+|[0-9]+)")
if(NOT KELVARA_TEXTURE_KEY MATCHES "^${_part},${_part},${_part},${_part}$")
  message(FATAL_ERROR "KELVARA_TEXTURE_KEY must be four comma-separated 32-bit numbers, got '${KELVARA_TEXTURE_KEY}'")
endif()
unset(_part)

add_library(kelvara_texture_key INTERFACE)
target_compile_definitions(kelvara_texture_key INTERFACE "KELVARA_TEXTURE_KEY=${KELVARA_TEXTURE_KEY}")
