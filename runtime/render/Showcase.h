// A development scene that shows what the renderer draws: a sunny street with
// buildings, trees, lamps and two buses made of primitives, a minimap camera, and a
// canvas with every UI widget. Used to judge looks and by the render benchmark.
#pragma once

namespace bw {

class GameObject;

struct ShowcaseOptions {
  bool ui = true;
  int extraObjects = 0;  // additional props scattered along the street (load testing)
};

// Builds into the active scene; returns the root ("Showcase").
GameObject* BuildShowcase(const ShowcaseOptions& options = {});

}  // namespace bw
