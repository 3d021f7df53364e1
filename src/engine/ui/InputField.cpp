/*
 * Keeps one focused field for the whole program and passes typed text and keys to it through two
 * shared listeners. Focus adds the listeners and Unfocus removes them and reports the end of the
 * edit. Typing, Backspace and outside callers all change the text through SetText, which applies
 * the limit, updates the display and tells the listeners.
 */
#include "engine/ui/InputField.h"

#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

Handle<InputField>& FocusedField() {
  static Handle<InputField> field;
  return field;
}

// Only its address is used, as the key under which both listeners are added and removed.
const char kOwner = 0;

void OnText(std::string_view typed) {
  if (InputField* f = FocusedField().Get()) f->Type(typed);
}

void OnKey(KeyCode key) {
  if (InputField* f = FocusedField().Get()) f->Key(key);
}

std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    RichText::NextCodePoint(s, i);
    ++n;
  }
  return n;
}

}  // namespace

void InputField::OnCreate() { RectTransform::Of(*GetSceneObject()); }

// Disabling a focused field therefore also raises its end-of-edit event.
void InputField::OnDisable() { Unfocus(); }

InputField* InputField::Focused() { return FocusedField().Get(); }

void InputField::Focus() {
  // The other field ends its edit first, since its Unfocus removes the shared listeners that are
  // added below.
  if (InputField* other = Focused(); other != nullptr && other != this) other->Unfocus();
  if (!Input::EventOnTextInput().HasListeners() || FocusedField() == nullptr) {
    // Removing first keeps a listener from being added twice, which would enter each character
    // twice.
    Input::EventOnTextInput().Remove(&kOwner);
    Input::EventOnKeyDown().Remove(&kOwner);
    Input::EventOnTextInput().Add(&kOwner, &OnText);
    Input::EventOnKeyDown().Add(&kOwner, &OnKey);
  }
  FocusedField() = this;
}

void InputField::Unfocus() {
  // Without this check an unfocused field would cut off the focused one's input.
  if (Focused() != this) return;
  FocusedField().Reset();
  Input::EventOnTextInput().Remove(&kOwner);
  Input::EventOnKeyDown().Remove(&kOwner);
  onEndEdit_.Invoke(text_);
}

void InputField::SetText(std::string_view text) {
  std::string next(text);
  if (limit_ > 0) {
    std::size_t i = 0, n = 0;
    while (i < next.size() && n < static_cast<std::size_t>(limit_)) {
      RichText::NextCodePoint(next, i);
      ++n;
    }
    next.resize(i);
  }
  // A listener that sets the same text again stops here and does not loop.
  if (next == text_) return;
  text_ = std::move(next);
  Refresh();
  onValueChanged_.Invoke(text_);
}

void InputField::SetTextComponent(Text* text) {
  display_ = text;
  if (text != nullptr) text->SetRichText(false);
  Refresh();
}

void InputField::SetPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = display_.Get()) t->SetText(text_.empty() ? placeholder_ : text_);
}

void InputField::Type(std::string_view typed) {
  // If the limit was lowered below the present length, typing leaves the text alone and does not
  // cut it.
  if (limit_ > 0 && CodePoints(text_) >= static_cast<std::size_t>(limit_)) return;
  SetText(text_ + std::string(typed));
}

void InputField::Key(KeyCode key) {
  if (key == KeyCode::Backspace && !text_.empty()) {
    // Back over one whole UTF-8 character.
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0u) == 0x80u) --end;
    // For "aé" end stops at byte 1 and leaves "a". The view into text_ is fine because SetText
    // copies it before changing text_.
    SetText(std::string_view(text_).substr(0, end));
  } else if (key == KeyCode::Return) {
    Unfocus();
  }
}

void InputField::OnPointerClick(const PointerEventData&) { Focus(); }

}  // namespace Engine
