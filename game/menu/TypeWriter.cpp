// Self-typing text.
#include "game/menu/TypeWriter.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/Text.h"

using namespace bw;

// Types a message into a text piece by piece, starting over whenever the component is enabled.
// StartTyping stops the running coroutine before it starts another, so two messages never mix in
// one text.
BW_REGISTER_COMPONENT(TypeWriter);

namespace {
// Bytes of the UTF-8 character that starts at `i` (1 for a stray byte).
size_t CharLength(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 0xC3 shifted right by 5 is 0x6, so 2 bytes. A
  // continuation byte such as 0xA9 fits no pattern and counts as 1.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  // A character cut off by the end of the string goes out byte by byte.
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 1;
  return n;
}
}  // namespace

void TypeWriter::Fields(FieldVisitor& v) {
  v.Field("objectiveText", objectiveText);
  v.Field("typingSpeed", typingSpeed);
  v.Field("message", message);
}

void TypeWriter::Operations(OperationVisitor& o) { o.Op("StartTyping", this, &TypeWriter::StartTyping); }

void TypeWriter::OnEnable() { StartTyping(message); }

void TypeWriter::StartTyping(std::string text) {
  if (typing) StopCoroutine(typing);
  typing = StartCoroutine(Type(std::move(text)));
}

Coroutine TypeWriter::Type(std::string text) {
  if (Text* t = objectiveText.get()) t->text.clear();
  for (size_t i = 0; i < text.size();) {
    size_t n = CharLength(text, i);
    if (Text* t = objectiveText.get()) t->text += text.substr(i, n);
    i += n;
    co_await WaitForSecondsRealtime(typingSpeed);
  }
}
