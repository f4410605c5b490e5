// Renders clips on a worker thread so a long one (a music loop, ~0.3 s of work) never
// holds up a frame. Requested clips go first; the rest of the library follows.
#pragma once

#include <memory>
#include <vector>

#include "runtime/audio/AudioClip.h"

namespace bw {

class ClipRenderer {
 public:
  // Clips up to this long (seconds) are cheap enough to render on the spot (< ~5 ms).
  static constexpr float kInlineSeconds = 1.5f;

  // Starts the worker (once) and queues `all` to be rendered ahead of need.
  static void Start(std::vector<std::shared_ptr<const AudioClip>> all);
  // Moves `clip` to the front of the queue (starting the worker if needed).
  static void Request(std::shared_ptr<const AudioClip> clip);
  // Stops the worker after the clip it is on; what is left stays unrendered.
  static void Stop();
};

}  // namespace bw
