// A line of text over every screen for a few seconds: what the player must know even
// though no scene has a place for it (progress that will not be saved). Built in code,
// kept across scene changes, and touch-transparent, so it never blocks the game.
#pragma once

#include <string>

#include "runtime/core/Component.h"

namespace bw {

class Text;

class Notice : public Component {
  BW_COMPONENT(Notice)
 public:
  // Name of the object the notice lives on; its text is at "Notice/Panel/Text".
  static constexpr const char* kObjectName = "Notice";

  // Shows `text` for `seconds` of real time (creating the notice on first use);
  // a second call replaces the text and restarts the time.
  static void Show(const std::string& text, double seconds);

  void Update() override;

 private:
  void Build();
  Text* text_ = nullptr;
  GameObject* panel_ = nullptr;
  double hideAt_ = 0;
};

}  // namespace bw
