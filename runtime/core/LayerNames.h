// Layer names. The runtime knows its own layers only: "Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4, "UI" 5. A game names its layers in the content's
// layers.json ({"Ground": 8, ...}, read from the content root when a name is first
// looked up there), and a caller without content (a test, a tool) with DefineLayer.
#pragma once

#include <string>

namespace bw {

// The layer of `name`; -1 when no one has named it.
int NameToLayer(const std::string& name);
// The name of `layer`, or its number as text.
std::string LayerToName(int layer);
// Names layer 0..31 for this process; false (and nothing changes) when the number is
// out of range or the name or the number already stands for another.
bool DefineLayer(const std::string& name, int layer);
// Reads the content root's layers.json: true when it is absent or well formed;
// otherwise false with `error` naming the file and the entry.
bool ReadContentLayers(std::string* error);

}  // namespace bw
