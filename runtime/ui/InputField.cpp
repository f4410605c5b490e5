// Text entry: filtering, caret editing and focus.
#include "runtime/ui/InputField.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/EventSystem.h"

namespace bw {
// Text that is typed or assigned is split into UTF-8 characters, and each one passes through
// TryInsert, so both routes obey the same filter and limit. Key moves the caret or removes whole
// characters. An edit is stored in text_, then shown by UpdateDisplay, and only then announced
// through onValueChanged, so listeners find the field already up to date. Focus itself is held by
// EventSystem: a click takes it, and Submit, Cancel or disabling the field gives it up.
BW_REGISTER_COMPONENT(InputField);

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Splits UTF-8 into characters (malformed bytes count as one character each).
std::vector<std::string> Chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    // Takes one byte plus at most three continuation bytes, so the bytes C3 A9 form one character
    // and i moves on by 2. It always advances, even on malformed input.
    size_t j = i + 1;
    while (j < s.size() && IsContinuation(static_cast<unsigned char>(s[j])) && j - i < 4) ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Join(const std::vector<std::string>& cs) {
  std::string s;
  for (auto& c : cs) s += c;
  return s;
}
}  // namespace

int InputField::length() const { return static_cast<int>(Chars(text_).size()); }

bool InputField::isFocused() const { return EventSystem::focused() == this; }

// Needs a non-empty `c` and a caret within 0..chars.size(). On refusal neither the characters nor
// the caret change, so callers can simply go on with the next character.
bool InputField::TryInsert(std::vector<std::string>& chars, size_t& caret, const std::string& c) const {
  unsigned char b = static_cast<unsigned char>(c[0]);
  if (c.size() == 1 && (b < 0x20 || b == 0x7F)) return false;  // control characters, newlines
  if (characterLimit > 0 && chars.size() >= static_cast<size_t>(characterLimit)) return false;
  bool digit = c.size() == 1 && b >= '0' && b <= '9';
  // In a number field holding "-5", a 7 at caret 0 is refused, while at caret 1 it gives "-75". A
  // minus typed into "12" is accepted only at caret 0.
  bool leadingMinus = !chars.empty() && chars[0] == "-";
  bool ok = true;
  switch (contentType) {
    case ContentType::Standard:
      break;
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber:
      if (c == "-") ok = caret == 0 && !leadingMinus;
      else if (c == ".") ok = contentType == ContentType::DecimalNumber && std::find(chars.begin(), chars.end(), ".") == chars.end();
      else ok = digit;
      if (ok && caret == 0 && leadingMinus) ok = false;  // nothing goes in front of the sign
      break;
    case ContentType::Alphanumeric:
      ok = digit || (c.size() == 1 && ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')));
      break;
  }
  if (!ok) return false;
  chars.insert(chars.begin() + static_cast<long>(caret), c);
  ++caret;
  return true;
}

// Rebuilds the text from nothing, dropping refused characters one by one: "1a2" in an
// IntegerNumber field becomes "12". The comparison uses the filtered result, so input that filters
// down to the current text raises no event.
void InputField::Apply(const std::string& utf8, bool notify) {
  std::vector<std::string> chars;
  size_t caret = 0;
  for (const std::string& c : Chars(utf8)) TryInsert(chars, caret, c);
  std::string next = Join(chars);
  caret_ = static_cast<int>(chars.size());
  bool changed = next != text_;
  text_ = std::move(next);
  UpdateDisplay();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& utf8) { Apply(utf8, true); }
void InputField::SetTextWithoutNotify(const std::string& utf8) { Apply(utf8, false); }

void InputField::InsertText(const std::string& utf8) {
  if (!IsInteractable()) return;
  std::vector<std::string> chars = Chars(text_);
  // The caret is brought into range first, since inserting beyond the end of the vector would be
  // undefined.
  size_t caret = std::min(static_cast<size_t>(std::max(caret_, 0)), chars.size());
  bool any = false;
  // TryInsert stands left of the || so that it runs for each character; the other way round,
  // nothing more would be inserted after the first success.
  for (const std::string& c : Chars(utf8)) any = TryInsert(chars, caret, c) || any;
  caret_ = static_cast<int>(caret);
  if (!any) return;
  text_ = Join(chars);
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

void InputField::Key(UIKey key) {
  std::vector<std::string> chars = Chars(text_);
  int n = static_cast<int>(chars.size());
  // Keeps the erases below within the vector; Backspace removes the character before the caret,
  // Delete the one after it.
  caret_ = std::clamp(caret_, 0, n);
  bool edited = false;
  switch (key) {
    case UIKey::Backspace:
      if (caret_ > 0 && IsInteractable()) {
        chars.erase(chars.begin() + caret_ - 1);
        --caret_;
        edited = true;
      }
      break;
    case UIKey::Delete:
      if (caret_ < n && IsInteractable()) {
        chars.erase(chars.begin() + caret_);
        edited = true;
      }
      break;
    case UIKey::Left: caret_ = std::max(0, caret_ - 1); break;
    case UIKey::Right: caret_ = std::min(n, caret_ + 1); break;
    case UIKey::Home: caret_ = 0; break;
    case UIKey::End: caret_ = n; break;
    case UIKey::Submit:
    case UIKey::Cancel:
      // Giving up focus is what ends the edit, so the text is left alone and no change event is
      // raised here.
      if (isFocused()) EventSystem::SetFocus(nullptr);
      return;
  }
  if (!edited) return;
  text_ = Join(chars);
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

const Text* InputField::displayText() const {
  if (Text* t = textComponent.get()) return t;
  // The placeholder may itself be a Text below this object; without skipping it, typed text would
  // overwrite the prompt.
  const Graphic* ph = placeholder.get();
  for (Text* t : gameObject()->GetComponentsInChildren<Text>(true))
    if (t != ph) return t;
  return nullptr;
}

void InputField::UpdateDisplay() {
  if (auto* t = const_cast<Text*>(displayText())) t->text = text_;
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // The caret jumps to the end only when focus is gained; clicking a field that already has focus
  // leaves it in place.
  if (!isFocused()) {
    EventSystem::SetFocus(this);
    caret_ = length();
  }
}

void InputField::EndEdit() { onEndEdit.Invoke(text_); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  // A disabled field must not go on receiving keys, so it hands back focus if it holds it.
  if (isFocused()) EventSystem::SetFocus(nullptr);
}

void InputField::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v.Field("text", text_);
  v.Field("textComponent", textComponent);
  v.Field("placeholder", placeholder);
  v.Field("characterLimit", characterLimit);
  v.Field("contentType", contentType);
  v.Event("onValueChanged", onValueChanged);
  v.Event("onEndEdit", onEndEdit);
}

}  // namespace bw
