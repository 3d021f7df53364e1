/*
 * Holds a chosen index into a list of texts and builds the list of choices from scene objects each
 * time it opens. A click on an item goes through SetValue, which clamps, updates the caption and
 * tells the listeners, and then through Hide. IsOpen reads the list's handle, which Show sets last
 * and Hide resets.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

void Dropdown::OnCreate() { RectTransform::Of(*GetSceneObject()); }

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // The inner max keeps the upper bound at 0 when there are no options. With three options a value
  // of 4 becomes 2.
  value_ = std::clamp(value_, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  Refresh();
}

void Dropdown::SetValue(int index) {
  index = std::clamp(index, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  // Compared after clamping: asking for 9 when the last of three options is already chosen tells
  // the listeners nothing.
  const bool changed = index != value_;
  value_ = index;
  Refresh();
  if (changed) onValueChanged_.Invoke(value_);
}

void Dropdown::SetCaption(Text* caption) {
  caption_ = caption;
  Refresh();
}

void Dropdown::Refresh() {
  if (Text* c = caption_.Get()) c->SetText(options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)]);
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (IsOpen()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (IsOpen()) return;
  RectTransform* own = GetComponent<RectTransform>();
  // An own rectangle with no width yet falls back to 160 x 40, so the items still get a usable
  // height.
  const Vector2 size = own != nullptr ? own->GetRect().width > 0 ? Vector2{own->GetRect().width, own->GetRect().height} : Vector2{160, 40} : Vector2{160, 40};
  SceneObject* list = SceneObject::Create("Dropdown List", GetTransform());
  RectTransform* lr = RectTransform::Of(*list);
  // Anchored along the bottom edge with its pivot at the top, the list hangs below the dropdown at
  // the same width.
  lr->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  lr->SetPivot({0.5f, 1.0f});
  lr->SetSizeDelta({0.0f, size.y * static_cast<float>(options_.size())});
  auto* back = list->AddComponent<Image>();
  back->SetSprite(SpriteAtlas::Generic(), "ui_panel");
  back->SetType(Image::Type::Sliced);
  for (std::size_t i = 0; i < options_.size(); ++i) {
    SceneObject* item = SceneObject::Create("Item " + std::to_string(i), &list->GetTransform());
    RectTransform* ir = RectTransform::Of(*item);
    ir->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    ir->SetPivot({0.5f, 1.0f});
    ir->SetSizeDelta({0.0f, size.y});
    // Items stack downward from the list's top: at height 40, item 2 sits at -80.
    ir->SetAnchoredPosition({0.0f, -size.y * static_cast<float>(i)});
    auto* image = item->AddComponent<Image>();
    image->SetColor(static_cast<int>(i) == value_ ? Color(0.8f, 0.88f, 1.0f) : Color::Clear());
    auto* label = SceneObject::Create("Label", &item->GetTransform())->AddComponent<Text>();
    label->GetRectTransform()->Stretch();
    label->SetAlignment(Text::Alignment::MiddleCenter);
    label->SetText(options_[i]);
    auto* button = item->AddComponent<Button>();
    const int index = static_cast<int>(i);
    button->OnClick().Add(this, [this, index] {
      SetValue(index);
      // Last, since it destroys the list that holds this very button.
      Hide();
    });
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (SceneObject* list = list_.Get()) list->Destroy();
  list_.Reset();
}

}  // namespace Engine
