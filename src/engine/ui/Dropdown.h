#pragma once
// Dropdown: a choice among text options. Its caption text shows the chosen
// option; a click opens a list of the options below it (one button each),
// and a click on one chooses it and closes the list. Listeners hear every
// change of the chosen index. An index outside the options is clamped.

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

class SceneObject;
class Text;

class Dropdown : public PointerHandler {
 public:
  void SetOptions(std::vector<std::string> options);
  const std::vector<std::string>& Options() const { return options_; }
  int Value() const { return value_; }
  void SetValue(int index);
  void SetCaption(Text* caption);
  bool IsOpen() const { return static_cast<bool>(list_); }
  void Show();
  void Hide();
  Event<int>& OnValueChanged() { return onValueChanged_; }
  // The list's option buttons while it is open (for tests and keys).
  SceneObject* ListObject() const { return list_.Get(); }

  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void OnCreate() override;

 private:
  void Refresh();

  std::vector<std::string> options_;
  int value_ = 0;
  Handle<Text> caption_;
  Handle<SceneObject> list_;
  Event<int> onValueChanged_;
};

}  // namespace Engine
