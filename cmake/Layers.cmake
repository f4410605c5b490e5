# The layer table, one line per layer: its library, its folder, the layers it builds on
# (DEPS, declared once: linked, and the only layers it may include; runtime, sdk and
# game name all layers of that folder) and outside libraries (LIBS). Dependencies point
# down; adding a subsystem is one line here. docs/layers.md gives the order and why.
bw_module(runtime_core       runtime/core       LIBS nlohmann_json::nlohmann_json fmt::fmt Threads::Threads)
bw_module(runtime_store      runtime/store      DEPS runtime_core LIBS PkgConfig::SQLITE)
bw_module(runtime_platform   runtime/platform   DEPS runtime_core LIBS PkgConfig::SDL2)
bw_module(runtime_ui         runtime/ui         DEPS runtime_core)
# stb (truetype, image_write): Debian's libstb already holds the implementations.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
bw_module(runtime_render     runtime/render     DEPS runtime_core runtime_ui runtime_platform runtime_components LIBS PkgConfig::SDL2 PkgConfig::GLES PkgConfig::EGL PkgConfig::STB)
bw_module(runtime_audio      runtime/audio      DEPS runtime_core LIBS PkgConfig::SDL2 PkgConfig::SDL2MIXER)
bw_module(runtime_input      runtime/input      DEPS runtime_core runtime_ui LIBS PkgConfig::SDL2)
bw_module(runtime_physics    runtime/physics    DEPS runtime_core LIBS PkgConfig::BULLET)
bw_module(runtime_vehicle    runtime/vehicle    DEPS runtime_core runtime_ui runtime_physics runtime_input runtime_render runtime_audio runtime_components)
bw_module(runtime_components runtime/components DEPS runtime_core runtime_physics)
bw_module(runtime_net        runtime/net        DEPS runtime_core LIBS PkgConfig::HTTPLIB)
bw_module(runtime_character  runtime/character  DEPS runtime_core runtime_physics runtime_input runtime_ui runtime_components)
bw_module(runtime_ground     runtime/ground     DEPS runtime_core runtime_physics runtime_render LIBS PkgConfig::STB)

bw_module(sdk_firebase  sdk/firebase  DEPS runtime)
bw_module(sdk_ads       sdk/ads       DEPS runtime sdk_firebase)

bw_module(game_remote    game/remote    DEPS runtime sdk)
bw_module(game_analytics game/analytics DEPS runtime sdk game_remote)
bw_module(game_ads       game/ads       DEPS runtime sdk game_remote game_analytics)
bw_module(game_core      game/core      DEPS runtime sdk game_remote game_ads)
bw_module(game_services  game/services  DEPS runtime game_core game_remote game_analytics game_ads)
bw_module(game_career    game/career    DEPS runtime game_core game_services)
bw_module(game_menu      game/menu      DEPS runtime game_core game_services game_career)
bw_module(game_offroad   game/offroad   DEPS runtime_core runtime_audio runtime_physics runtime_components runtime_render runtime_ui runtime_vehicle game_core game_services game_career)
bw_module(game_ambient   game/ambient   DEPS runtime_core runtime_ui runtime_store runtime_render runtime_components runtime_vehicle runtime_ground)
bw_module(game_openworld game/openworld DEPS runtime_core runtime_audio runtime_render runtime_ui runtime_physics runtime_components runtime_vehicle runtime_character game_core game_services game_career game_menu)
bw_layer_groups()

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
