# The layers: runtime modules, SDK stand-ins, game subsystems. Dependencies point down.
bw_module(runtime_store      runtime/store      DEPS runtime_core LIBS PkgConfig::SQLITE)
bw_module(runtime_platform   runtime/platform   DEPS runtime_core LIBS PkgConfig::SDL2)
bw_module(runtime_ui         runtime/ui         DEPS runtime_core)
# stb (truetype, image_write): Debian's libstb already holds the implementations.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
bw_module(runtime_render     runtime/render     DEPS runtime_core runtime_ui runtime_platform runtime_components LIBS PkgConfig::SDL2 PkgConfig::GLES PkgConfig::EGL PkgConfig::STB)
bw_module(runtime_audio      runtime/audio      DEPS runtime_core LIBS PkgConfig::SDL2 PkgConfig::SDL2MIXER)
bw_module(runtime_input      runtime/input      DEPS runtime_core runtime_ui LIBS PkgConfig::SDL2)
bw_module(runtime_physics    runtime/physics    DEPS runtime_core LIBS PkgConfig::BULLET)
bw_module(runtime_vehicle    runtime/vehicle    DEPS runtime_physics runtime_input runtime_render runtime_audio)
bw_module(runtime_components runtime/components DEPS runtime_core runtime_physics)
bw_module(runtime_net        runtime/net        DEPS runtime_core LIBS PkgConfig::HTTPLIB)
bw_module(runtime_character  runtime/character  DEPS runtime_core runtime_physics runtime_input runtime_ui runtime_components)
bw_module(runtime_ground     runtime/ground     DEPS runtime_core runtime_physics runtime_render LIBS PkgConfig::STB)

add_library(runtime INTERFACE)
target_link_libraries(runtime INTERFACE runtime_core runtime_store runtime_platform runtime_ui
  runtime_render runtime_audio runtime_input runtime_physics runtime_vehicle runtime_components runtime_net
  runtime_ground runtime_character)

bw_module(sdk_firebase  sdk/firebase  DEPS runtime)
bw_module(sdk_ads       sdk/ads       DEPS runtime sdk_firebase)
add_library(sdk INTERFACE)
target_link_libraries(sdk INTERFACE sdk_firebase sdk_ads)

foreach(sub core remote analytics ads menu career offroad)
  bw_module(game_${sub} game/${sub} DEPS runtime sdk)
endforeach()
bw_module(game_ambient game/ambient DEPS runtime_core runtime_ui runtime_store runtime_render runtime_components runtime_vehicle runtime_ground)
bw_module(game_openworld game/openworld DEPS runtime_core runtime_audio runtime_render runtime_ui runtime_physics runtime_components runtime_vehicle runtime_character game_core game_menu game_ads game_career)
add_library(game INTERFACE)
target_link_libraries(game INTERFACE game_core game_remote game_analytics game_ads game_menu
  game_career game_offroad game_openworld game_ambient)
set_property(GLOBAL PROPERTY BW_ALL_LIBS runtime sdk game)

# Spoken lines, made at build time with espeak-ng where it is installed.
set(BW_VOICE_DIR ${CMAKE_BINARY_DIR}/voices)
add_custom_command(OUTPUT ${BW_VOICE_DIR}/.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/tools/make_voices.sh ${CMAKE_SOURCE_DIR}/content/audio/spoken.txt ${BW_VOICE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${BW_VOICE_DIR}/.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/content/audio/spoken.txt ${CMAKE_SOURCE_DIR}/tools/make_voices.sh
  COMMENT "Speaking the voice lines")
add_custom_target(voices ALL DEPENDS ${BW_VOICE_DIR}/.stamp)
if(TARGET runtime_audio)
  get_target_property(_t runtime_audio TYPE)
  if(_t STREQUAL "STATIC_LIBRARY")
    target_compile_definitions(runtime_audio PRIVATE BUSWAY_VOICE_DIR="${BW_VOICE_DIR}")
    add_dependencies(runtime_audio voices)
  endif()
endif()
