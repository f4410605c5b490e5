// Text: a label drawn in the game's UI font.
#pragma once

#include <string>

#include "runtime/ui/Graphic.h"

namespace bw {

class Text : public Graphic {
  BW_COMPONENT(Text)
 public:
  // Where the text sits inside its rect.
  enum class Alignment {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
  };

  Text() { raycastTarget = false; }  // labels let touches through unless asked

  std::string text;
  // Line height in canvas units (scaled with the canvas like everything else).
  int fontSize = 36;
  Alignment alignment = Alignment::MiddleCenter;
  bool bold = false;
  // Break lines at the rect's width; otherwise one line that may overflow.
  bool wrap = true;

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
