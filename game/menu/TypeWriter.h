// TypeWriter: a text that types itself out, one character at a time, in real time.
#pragma once

#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Object.h"

namespace bw {
class Text;
}

class TypeWriter : public bw::Behaviour {
  BW_COMPONENT(TypeWriter)
 public:
  bw::Ref<bw::Text> objectiveText;
  float typingSpeed = 0.05f;  // real seconds per character
  std::string message;        // typed whenever it is enabled
  bw::CoroutineHandle typing;

  // Cancels a running typing and types `text` (whole UTF-8 characters at a time).
  void StartTyping(std::string text);

  void OnEnable() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Coroutine Type(std::string text);
};
