// Game start-up and shutdown shared by the windowed and the headless driver.
#pragma once

#include <string>

#include "app/Options.h"

namespace app {

// After the driver has started the renderer (RenderSystem::Init): content root,
// scenes from content/scenes.json, the player store in the data directory, the
// services' settings, seed, platform mode, audio and input, then the splash scene
// built and awake (its first frame is the driver's). False with a message when the
// game cannot start.
bool StartGame(const Options& o, std::string* error);
// The screen size every layer lays out for (renderer, canvases, platform), in pixels.
void SetScreenSize(int w, int h);
// Quit notification, store committed, every object destroyed. False when the store
// could not commit this session's last changes (the store has said so on stderr).
bool StopGame();
// Exit code of a run whose last changes could not be saved.
constexpr int kExitUnsaved = 3;

// --scene N|NAME as a build index; -1 with a message listing the scenes when unknown.
int ResolveScene(const std::string& text, std::string* error);

// Checks every scene and prefab file; prints the first error. Exit code.
int ValidateContent(const Options& o);

}  // namespace app
