// Surface patterns for materials, drawn in code at start-up (no image files): greyscale
// detail that the material colour tints, plus road and facade markings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

struct Pattern {
  int size = 0;                 // square, pixels
  std::vector<uint8_t> rgba;
  bool plainTops = false;       // facades: surfaces facing up or down take no pattern
  bool detail = false;          // only surface grain: nothing to read in it (no markings, windows)
};

// The pattern of that name ("Noise", "Checker", "Asphalt", "Road", "Grass", "Windows",
// "Bricks", "Stripes", "SoftDisc"); false when unknown.
bool MakePattern(const std::string& name, Pattern* out);
const std::vector<std::string>& PatternNames();

}  // namespace bw
