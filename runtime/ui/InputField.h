// InputField: a one-line text entry with keyboard focus, caret and content filter.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

namespace bw {

// Editing keys the EventSystem passes to the focused field.
enum class UIKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };

// A click gives it keyboard focus (EventSystem::focused); typed text goes in at the
// caret, filtered by `contentType` and cut at `characterLimit` characters. Submit,
// Cancel, a press elsewhere or losing focus end the edit and raise onEndEdit.
// `textComponent` shows the text (the first other Text below it when not set);
// `placeholder` is enabled exactly while the text is empty.
class InputField : public Selectable, public IPointerClickHandler {
  BW_COMPONENT(InputField)
 public:
  enum class ContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Alphanumeric = 3 };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // characters (not bytes); 0 for no limit
  ContentType contentType = ContentType::Standard;
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (filtered and cut like typing); raises onValueChanged when it
  // changed. The caret moves to the end.
  void SetText(const std::string& utf8);
  void SetTextWithoutNotify(const std::string& utf8);

  bool isFocused() const;
  // Caret index in characters, 0..length.
  int caretPosition() const { return caret_; }
  int length() const;

  // Editing as the keyboard does it (the EventSystem calls these for the focused field).
  void InsertText(const std::string& utf8);
  void Key(UIKey key);

  // The Text that shows the text (for the renderer's caret).
  const Text* displayText() const;

  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;
  void Awake() override { UpdateDisplay(); }
  void Start() override { UpdateDisplay(); }
  void Fields(FieldVisitor& v) override;

 private:
  friend class EventSystem;
  void Apply(const std::string& utf8, bool notify);
  // Inserts one character at `caret` when the content type and the limit allow it.
  bool TryInsert(std::vector<std::string>& chars, size_t& caret, const std::string& c) const;
  void UpdateDisplay();
  void EndEdit();
  std::string text_;
  int caret_ = 0;
};

}  // namespace bw
