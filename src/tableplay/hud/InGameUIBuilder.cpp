/*
 * Creates the HUD's objects and components and stores pointers to them in the manager and its
 * parts. The small helpers make one object or one component each; Panel, Rack and TipImage combine
 * them into larger pieces, and Build places those from the layout and wires them up. Each part's
 * fields are filled before its Setup or Create is called, and that order has to be kept. Pieces
 * not wanted at the start are left inactive, disabled or at zero alpha.
 */
#include "tableplay/hud/InGameUIBuilder.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "tableplay/hud/HudSprites.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Vector2;
using Engine::SceneObject;

// Both anchors are one point, so the object keeps a fixed size, and position runs from that point
// to the pivot. With anchor and pivot {1, 1} and position {-10, -104}, the object's top-right
// corner lies 10 left of and 104 below the parent's.
SceneObject* Node(const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  SceneObject* o = SceneObject::Create(name, &parent.GetTransform());
  Engine::RectTransform* rt = Engine::RectTransform::Of(*o);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return o;
}

SceneObject* Stretched(const std::string& name, SceneObject& parent) {
  SceneObject* o = SceneObject::Create(name, &parent.GetTransform());
  Engine::RectTransform::Of(*o)->Stretch();
  return o;
}

// Adds a new Image on each call, so use it once per object. Sliced suits the panels, whose corners
// should keep their shape at differing sizes.
Engine::Image* Sprite(SceneObject& o, const std::shared_ptr<const Engine::SpriteAtlas>& atlas, std::string_view name,
                      bool sliced = false) {
  auto* image = o.AddComponent<Engine::Image>();
  image->SetSprite(atlas, name);
  if (sliced) image->SetType(Engine::Image::Type::Sliced);
  return image;
}

// The text is no pointer target, so a tap on a caption reaches the button that carries it.
// Wrapping is off, which keeps a long text on one line.
Engine::Text* Label(SceneObject& o, std::string_view text, int size, Engine::Color colour) {
  auto* label = o.AddComponent<Engine::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(colour);
  label->SetAlignment(Engine::Text::Alignment::MiddleCenter);
  label->SetWrapping(false);
  label->SetPointerTarget(false);
  return label;
}

// The image and the button share one object, with the caption as a stretched child, so the text
// stays centred whatever size the layout gives.
Engine::Button* TextButton(SceneObject& parent, const std::string& name, std::string_view text, Vector2 anchor,
                           Vector2 pivot, Vector2 position, Vector2 size) {
  SceneObject* o = Node(name, parent, anchor, pivot, position, size);
  Sprite(*o, Engine::SpriteAtlas::Generic(), "ui_button", true);
  auto* button = o->AddComponent<Engine::Button>();
  Label(*Stretched("Text", *o), text, 28, {0.1f, 0.1f, 0.12f, 1.0f});
  return button;
}

InGameUIPlayer* Panel(SceneObject& parent, int slot, const InGameUILayout::Box& box) {
  const bool left = slot == 0;
  // Serves as anchor and pivot alike, so the box position is the inset from the screen corner; for
  // slot 1 its x has to be negative to point inwards.
  const Vector2 corner{left ? 0.0f : 1.0f, 1.0f};
  SceneObject* o = Node("Player" + std::to_string(slot), parent, corner, corner, box.position, box.size);
  auto* panel = o->AddComponent<InGameUIPlayer>();
  panel->canvasGroup = o->AddComponent<Engine::CanvasGroup>();
  Sprite(*o, Engine::SpriteAtlas::Generic(), "ui_panel", true)->SetColor({0.16f, 0.20f, 0.28f, 0.9f});
  SceneObject* picture = Node("Picture", *o, {0, 0.5f}, {0, 0.5f}, {8, 0}, {68, 68});
  panel->imgPlayer = picture->AddComponent<Engine::RawImage>();
  picture->SetActive(false);
  // Same size and font size as the name but 2 units right and 2 down, so its dark edge shows
  // beside the white letters.
  SceneObject* outline = Node("NameOutline", *o, {0.5f, 0.5f}, {0.5f, 0.5f}, {2, -2}, {230, 60});
  panel->txtPlayer_Outline = Label(*outline, "", 30, {0, 0, 0, 0.8f});
  SceneObject* name = Node("Name", *o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {230, 60});
  panel->txtPlayer = Label(*name, "", 30, Engine::Color::White());
  panel->Setup();
  return panel;
}

InGameUIBall* Rack(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                   const InGameUILayout::Box& box, bool mid, const std::shared_ptr<const Engine::SpriteAtlas>& atlas) {
  SceneObject* o = Node(name, parent, anchor, pivot, box.position, box.size);
  auto* rack = o->AddComponent<InGameUIBall>();
  rack->canvasGroup = o->AddComponent<Engine::CanvasGroup>();
  rack->atlas = atlas;
  rack->isMidMode = mid;
  // Also the background's pivot, which decides how it grows when AdjustBgSize sets its height: a
  // group rack's extends downwards from the top, the single rack's equally up and down, so 289
  // high reaches 144.5 each way.
  const Vector2 bgAnchor = mid ? Vector2{0.0f, 0.5f} : Vector2{0.0f, 1.0f};
  SceneObject* bg = Node("Bg", *o, bgAnchor, bgAnchor, {0, 0}, {96, 35});
  rack->imgBg = Sprite(*bg, Engine::SpriteAtlas::Generic(), "ui_panel", true);
  rack->imgBg->SetColor({0.1f, 0.12f, 0.16f, 0.7f});
  rack->imgBg->SetPointerTarget(false);
  // Nine images are the rack's limit: SetBall walks imgBall, so entries of a longer list get no
  // image. The centre pivot makes the layout's x and y ball centres, and 80 wide balls at a pitch
  // of 88 leave gaps of 8.
  for (int i = 0; i < 9; ++i) {
    SceneObject* ball = Node("Ball", *o, bgAnchor, {0.5f, 0.5f}, {InGameUIBall::BALL_X, 0}, {80, 80});
    rack->imgBall.push_back(ball->AddComponent<Engine::Image>());
    ball->SetActive(false);
  }
  // Create walks imgBall, so it has to follow the loop; before it, no ball would get a button.
  rack->Create();
  return rack;
}

Engine::Image* TipImage(SceneObject& parent, const std::string& name, std::string_view sprite, Vector2 position,
                        const std::shared_ptr<const Engine::SpriteAtlas>& atlas) {
  SceneObject* o = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {100, 100});
  Engine::Image* image = Sprite(*o, atlas, sprite);
  // Replaces the 100 x 100 given above by the sprite's own size, so the sprite must be set first.
  image->SetNativeSize();
  image->SetPointerTarget(false);
  o->SetActive(false);
  return image;
}

}  // namespace

InGameUIManager* InGameUIBuilder::Build(SceneObject& canvasObject, const InGameUILayout& layout) {
  const std::shared_ptr<const Engine::SpriteAtlas> atlas = HudSprites::Atlas();
  SceneObject* root = Stretched("InGameUI", canvasObject);
  auto* hud = root->AddComponent<InGameUIManager>();

  hud->UIPlayers = {Panel(*root, 0, layout.players[0]), Panel(*root, 1, layout.players[1])};

  // The texts take their places from the bar and follow it when the layout moves it. By default
  // the bar spans y -70 to -88, the seconds -16 to -66 and the lower line -96 to -126.
  const Vector2 barAt = layout.timerBar.position;
  SceneObject* bar = Node("TimerBar", *root, {0.5f, 1}, {0.5f, 1}, barAt, layout.timerBar.size);
  hud->imgTimerBar = Sprite(*bar, Engine::SpriteAtlas::Generic(), "ui_bar");
  hud->imgTimerBar->SetType(Engine::Image::Type::Filled);
  hud->imgTimerBar->SetFillMethod(Engine::Image::FillMethod::Horizontal);
  hud->imgTimerBar->SetPointerTarget(false);
  SceneObject* seconds = Node("TimerText", *root, {0.5f, 1}, {0.5f, 1}, barAt + Vector2{0, 54}, {180, 50});
  hud->txtTimer = Label(*seconds, "", 40, Engine::Color::White());
  SceneObject* minText = Node("MinText", *root, {0.5f, 1}, {0.5f, 1}, barAt + Vector2{0, -26}, {180, 30});
  hud->txtMinText = Label(*minText, "", 22, Engine::Color::White());

  hud->btnBack = TextButton(*root, "Back", "返回", {0, 1}, {0, 1}, layout.backButton.position, layout.backButton.size);
  hud->btnBack->GetSceneObject()->SetActive(false);
  hud->btnPause =
      TextButton(*root, "Pause", "II", {1, 1}, {1, 1}, layout.pauseButton.position, layout.pauseButton.size);

  // The order is fixed: 0 solids, 1 stripes, 2 single, matching layout.racks and the index used
  // just below. On a canvas 1280 high, the group racks start at 0.8 x 1280 = 1024 and reach down
  // to 204.
  hud->inGameUIBall = {Rack(*root, "RackSolids", {0, 0.8f}, {0, 1}, layout.racks[0], false, atlas),
                       Rack(*root, "RackStripes", {1, 0.8f}, {1, 1}, layout.racks[1], false, atlas),
                       Rack(*root, "RackSingle", {0, 0.5f}, {0, 0.5f}, layout.racks[2], true, atlas)};
  // AdjustBgSize switches an inactive rack on again, so the first SetBall brings this one back.
  hud->inGameUIBall[2]->GetSceneObject()->SetActive(false);

  SceneObject* tipsObject = Node("Tips", *root, {0.5f, 0.55f}, {0.5f, 0.5f}, layout.tips.position, layout.tips.size);
  auto* tips = tipsObject->AddComponent<InGameUITips>();
  tips->spriteAtlas = atlas;
  tips->youWillHideSeconds = layout.youWillHideSeconds;
  SceneObject* tipBg = Stretched("TipBg", *tipsObject);
  tips->ImgBg = Sprite(*tipBg, atlas, HudSprites::TIP_BG, true);
  tips->ImgBg->SetPointerTarget(false);
  // Only the image component is disabled; its object stays active, unlike the tip images, whose
  // objects are switched off.
  tips->ImgBg->SetEnabled(false);
  tips->imgGameStart = TipImage(*tipsObject, "GameStart", HudSprites::GAME_START, {0, 0}, atlas);
  tips->imgGameWin = TipImage(*tipsObject, "GameWin", HudSprites::GAME_WIN, {0, 0}, atlas);
  tips->imgGameLose = TipImage(*tipsObject, "GameLose", HudSprites::GAME_LOSE, {0, 0}, atlas);
  tips->imgYourturn = TipImage(*tipsObject, "YourTurn", HudSprites::YOUR_TURN, {0, 0}, atlas);
  tips->imgOpponents = TipImage(*tipsObject, "Opponents", HudSprites::OPPONENTS, {0, 0}, atlas);
  // Raised by 40 to leave room for the solid or stripe image 40 below the centre, so the two read
  // as one message. Those two share a place and are meant to show one at a time.
  tips->imgYouwill = TipImage(*tipsObject, "YouWill", HudSprites::YOU_WILL, {0, 40}, atlas);
  tips->imgSolid = TipImage(*tipsObject, "Solid", HudSprites::SOLID, {0, -40}, atlas);
  tips->imgStripe = TipImage(*tipsObject, "Stripe", HudSprites::STRIPE, {0, -40}, atlas);
  hud->UITips = tips;

  SceneObject* infoObject = Node("Info", *root, {0.5f, 0.4f}, {0.5f, 0.5f}, {0, 0}, {640, 64});
  auto* info = infoObject->AddComponent<InGameUIInfoTips>();
  info->canvasGroup = infoObject->AddComponent<Engine::CanvasGroup>();
  // Hidden by alpha, not by SetActive, because InGameUIInfoTips only fades the group and never
  // switches its object on. Blocking is off so the unseen line takes no taps.
  info->canvasGroup->SetAlpha(0.0f);
  info->canvasGroup->SetBlocksPointer(false);
  info->txtTips = Label(*Stretched("Text", *infoObject), "", 30, {1.0f, 0.9f, 0.4f, 1.0f});
  hud->UIInfo = info;

  SceneObject* menuObject = Stretched("PauseMenu", *root);
  auto* menu = menuObject->AddComponent<InGameUIPauseMenu>();
  menu->gameUIManager = hud;
  SceneObject* dim = Stretched("Background", *menuObject);
  Sprite(*dim, Engine::SpriteAtlas::Generic(), "ui_white")->SetColor({0, 0, 0, 0.6f});
  // The button covers the whole screen, so a tap beside the box lands on btnBG.
  menu->btnBG = dim->AddComponent<Engine::Button>();
  SceneObject* box = Node("Box", *menuObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 400});
  Sprite(*box, Engine::SpriteAtlas::Generic(), "ui_panel", true);
  menu->btnContinues = TextButton(*box, "Continue", "繼續", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 110}, {300, 80});
  menu->btnSetting = TextButton(*box, "Setting", "設定", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 80});
  menu->btnLeave = TextButton(*box, "Leave", "離開", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {300, 80});
  menu->Setup();
  menuObject->SetActive(false);
  hud->PauseMenu = menu;

  SceneObject* debug = Node("DebugBG", *root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
  Sprite(*debug, Engine::SpriteAtlas::Generic(), "ui_panel", true)->SetColor({0.2f, 0.2f, 0.2f, 0.8f});
  debug->SetActive(false);
  hud->debugBG = debug;
  return hud;
}

}  // namespace Orvane::PoolControl
