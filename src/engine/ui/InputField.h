#pragma once
// InputField: a line of typed text. A click focuses it (and unfocuses any
// other); while focused it takes the typed text and Backspace, and Return
// ends the edit. Its text component shows the text, or the placeholder
// while the text is empty. A character limit above 0 caps the length in
// characters. Listeners hear every change and the end of an edit.

#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/render/Input.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

class Text;

class InputField : public PointerHandler {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text);
  void SetTextComponent(Text* text);
  void SetPlaceholder(std::string placeholder);
  int CharacterLimit() const { return limit_; }
  void SetCharacterLimit(int limit) { limit_ = limit; }
  bool IsFocused() const { return Focused() == this; }
  void Focus();
  void Unfocus();
  static InputField* Focused();
  Event<const std::string&>& OnValueChanged() { return onValueChanged_; }
  Event<const std::string&>& OnEndEdit() { return onEndEdit_; }

  // What the field does with typed text and keys while focused.
  void Type(std::string_view typed);
  void Key(KeyCode key);

  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void OnCreate() override;
  void OnDisable() override;

 private:
  void Refresh();

  std::string text_;
  std::string placeholder_;
  int limit_ = 0;
  Handle<Text> display_;
  Event<const std::string&> onValueChanged_, onEndEdit_;
};

}  // namespace Engine
