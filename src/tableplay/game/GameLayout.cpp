/*
 * Reads the scene's layout from JSON by checking it against one table of fields. An entry holds a
 * dotted path, the kind of value allowed there and a function that stores it, so TryParse is a
 * single loop: At finds the value, Check judges it and store writes it into a local layout. The
 * loop stops at the first problem in table order, and the caller's layout is replaced only after
 * the last field has passed. TryLoad reads the file's text and hands it to TryParse.
 */
#include "tableplay/game/GameLayout.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace Orvane::PoolControl {
namespace {

using Json = nlohmann::json;

// The kind of value a key holds, and what it must be.
enum class Kind { Pair, PositivePair, Positive, NonNegative, Any, PositiveCount, Count, Flag };

// store does no checking of its own; it may run only on a value that Check has accepted for this
// kind.
struct Field {
  std::string key;  // dotted path; a number is an array index
  Kind kind;
  std::function<void(GameLayout&, const Json&)> store;
};

// get<double> throws on a value that is not a number, and a double beyond float's range has no
// defined conversion, so both must be ruled out beforehand.
float F(const Json& j) { return static_cast<float>(j.get<double>()); }
Engine::Vector2 V(const Json& j) { return {F(j[0]), F(j[1])}; }

// The fields of a box under prefix.
void AddBox(std::vector<Field>& fields, const std::string& prefix,
            std::function<GameLayout::Box&(GameLayout&)> box) {
  // The accessor is captured by value because the stored functions live on in the static table
  // long after this call has returned.
  fields.push_back({prefix + ".position", Kind::Pair, [box](GameLayout& l, const Json& j) { box(l).position = V(j); }});
  fields.push_back({prefix + ".size", Kind::PositivePair, [box](GameLayout& l, const Json& j) { box(l).size = V(j); }});
}

void AddNumber(std::vector<Field>& fields, const std::string& key, Kind kind,
               std::function<float&(GameLayout&)> value) {
  fields.push_back({key, kind, [value](GameLayout& l, const Json& j) { value(l) = F(j); }});
}

const std::vector<Field>& Fields() {
  // The table is built once, at the first call. The helper lambdas hold f by reference, which is
  // fine as they are used only during the build; the functions they store capture member pointers
  // and indexes by value.
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    f.push_back({"canvas.width", Kind::Positive, [](GameLayout& l, const Json& j) { l.canvas.x = F(j); }});
    f.push_back({"canvas.height", Kind::Positive, [](GameLayout& l, const Json& j) { l.canvas.y = F(j); }});
    // The member pointer lets one helper serve both sliders. Each call adds four required keys;
    // for "topView.slider" these are its position, size, knobMinY and knobMaxY.
    const auto slider = [&f](const std::string& p, GameLayout::Slider GameLayout::*s) {
      AddBox(f, p, [s](GameLayout& l) -> GameLayout::Box& { return (l.*s).box; });
      AddNumber(f, p + ".knobMinY", Kind::Any, [s](GameLayout& l) -> float& { return (l.*s).knobMinY; });
      AddNumber(f, p + ".knobMaxY", Kind::Any, [s](GameLayout& l) -> float& { return (l.*s).knobMaxY; });
    };
    const auto spin = [&f](const std::string& p, GameLayout::Spin GameLayout::*s) {
      AddBox(f, p, [s](GameLayout& l) -> GameLayout::Box& { return (l.*s).box; });
      AddNumber(f, p + ".sidingRange", Kind::Positive, [s](GameLayout& l) -> float& { return (l.*s).sidingRange; });
      AddNumber(f, p + ".maxSidingRange", Kind::Positive,
                [s](GameLayout& l) -> float& { return (l.*s).maxSidingRange; });
    };
    const auto box = [&f](const std::string& p, GameLayout::Box GameLayout::*b) {
      AddBox(f, p, [b](GameLayout& l) -> GameLayout::Box& { return l.*b; });
    };
    slider("topView.slider", &GameLayout::topSlider);
    spin("topView.sidingBall", &GameLayout::topSpin);
    box("topView.masseCtrl", &GameLayout::masse);
    box("topView.preciseAim", &GameLayout::preciseAim);
    box("topView.sidingPanel", &GameLayout::sidingPanel);
    slider("strikeView.slider", &GameLayout::strikeSlider);
    spin("strikeView.sidingBall", &GameLayout::strikeSpin);
    box("needle", &GameLayout::needle);
    AddNumber(f, "cameras.strikeCamera.fieldOfView", Kind::Positive,
              [](GameLayout& l) -> float& { return l.strikeCamera.fieldOfView; });
    AddNumber(f, "cameras.pocketCamera.height", Kind::Positive,
              [](GameLayout& l) -> float& { return l.pocketCamera.height; });
    AddNumber(f, "cameras.pocketCamera.distance", Kind::Positive,
              [](GameLayout& l) -> float& { return l.pocketCamera.distance; });
    AddNumber(f, "cameras.pocketCamera.fieldOfView", Kind::Positive,
              [](GameLayout& l) -> float& { return l.pocketCamera.fieldOfView; });
    AddNumber(f, "cameras.blendSeconds", Kind::NonNegative, [](GameLayout& l) -> float& { return l.blendSeconds; });
    AddNumber(f, "viewDrag.rotateSpeed", Kind::Positive, [](GameLayout& l) -> float& { return l.viewDrag.rotateSpeed; });
    // get<int> is exact here because the count kinds admit only whole numbers within int's range;
    // a value written as 3.0 is stored as 3.
    f.push_back({"viewDrag.clickBallDistance", Kind::PositiveCount,
                 [](GameLayout& l, const Json& j) { l.viewDrag.clickBallDistance = j.get<int>(); }});
    f.push_back({"viewDrag.dragFrame", Kind::Count,
                 [](GameLayout& l, const Json& j) { l.viewDrag.dragFrame = j.get<int>(); }});
    f.push_back({"viewDrag.enableClickAim", Kind::Flag,
                 [](GameLayout& l, const Json& j) { l.viewDrag.enableClickAim = j.get<bool>(); }});
    // The index becomes a step of the path, giving "hud.players.0" and "hud.players.1". Further
    // entries in the file's array are not looked at.
    for (std::size_t i = 0; i < 2; ++i) {
      AddBox(f, "hud.players." + std::to_string(i),
             [i](GameLayout& l) -> GameLayout::Box& { return l.players[i]; });
    }
    box("hud.timerBar", &GameLayout::timerBar);
    box("hud.backButton", &GameLayout::backButton);
    box("hud.pauseButton", &GameLayout::pauseButton);
    box("hud.tips", &GameLayout::tips);
    for (std::size_t i = 0; i < 3; ++i) {
      AddBox(f, "hud.racks." + std::to_string(i), [i](GameLayout& l) -> GameLayout::Box& { return l.racks[i]; });
    }
    AddNumber(f, "hud.youWillHideSeconds", Kind::NonNegative,
              [](GameLayout& l) -> float& { return l.youWillHideSeconds; });
    return f;
  }();
  return fields;
}

// The value at a dotted path, or null when a step is missing.
const Json* At(const Json& root, const std::string& key) {
  // The walk moves a pointer through root without copying, so the result is valid only as long as
  // root is.
  const Json* node = &root;
  std::size_t start = 0;
  // "hud.players.1.size" is walked as hud, players, 1, size. The test includes key.size() so that
  // a key ending in a dot still gets its last, empty step looked up.
  while (start <= key.size()) {
    const std::size_t dot = key.find('.', start);
    const std::string step = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Objects are tried first, so a step of digits is a member name inside an object and an index
    // only inside an array.
    if (node->is_object()) {
      const auto it = node->find(step);
      if (it == node->end()) return nullptr;
      node = &*it;
    } else if (node->is_array() && !step.empty() && step.find_first_not_of("0123456789") == std::string::npos) {
      // The digits-only test before this keeps stoul from meeting text it cannot convert.
      const std::size_t index = std::stoul(step);
      if (index >= node->size()) return nullptr;
      node = &(*node)[index];
    } else {
      return nullptr;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return node;
}

// Finite and within single precision, where the layout keeps it.
bool FiniteNumber(const Json& j) {
  // The type test comes first because get<double> throws on other types. 1e300 is finite as a
  // double but is refused, since it would overflow a float.
  return j.is_number() && std::isfinite(j.get<double>()) &&
         std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// A whole number that an int holds, at least least (1 for a count above
// zero); 3 and 3.0 alike.
bool WholeNumber(const Json& j, double least) {
  if (!FiniteNumber(j)) return false;
  const double v = j.get<double>();
  // 2.5 fails because its floor is 2, and 2147483648 fails because it is one above the largest
  // int; a double holds that limit exactly.
  return v == std::floor(v) && v >= least && v <= static_cast<double>(std::numeric_limits<int>::max());
}

// Empty when the value fits its kind, else what it must be.
std::string Check(const Json& j, Kind kind) {
  // The texts complete the phrase "must be" in TryParse's message. For the pairs, the size is
  // tested before the elements are read, since indexing a const array past its end is undefined.
  switch (kind) {
    case Kind::Pair:
      if (j.is_array() && j.size() == 2 && FiniteNumber(j[0]) && FiniteNumber(j[1])) return {};
      return "a pair of finite numbers";
    case Kind::PositivePair:
      if (j.is_array() && j.size() == 2 && FiniteNumber(j[0]) && FiniteNumber(j[1]) && j[0].get<double>() > 0.0 &&
          j[1].get<double>() > 0.0)
        return {};
      return "a pair of numbers above zero";
    case Kind::Positive:
      if (FiniteNumber(j) && j.get<double>() > 0.0) return {};
      return "a finite number above zero";
    case Kind::NonNegative:
      if (FiniteNumber(j) && j.get<double>() >= 0.0) return {};
      return "a finite number of zero or more";
    case Kind::Any:
      if (FiniteNumber(j)) return {};
      return "a finite number";
    case Kind::PositiveCount:
      if (WholeNumber(j, 1.0)) return {};
      return "a whole number above zero";
    case Kind::Count:
      if (WholeNumber(j, 0.0)) return {};
      return "a whole number of zero or more";
    case Kind::Flag:
      if (j.is_boolean()) return {};
      return "true or false";
  }
  return "a value";
}

}  // namespace

bool GameLayout::TryParse(const std::string& text, const std::string& name, GameLayout& out, std::string& error) {
  // The false turns off exceptions: bad text yields a discarded value, which is tested next.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = name + ": not JSON text";
    return false;
  }
  if (!root.is_object()) {
    error = name + ": the layout is not a JSON object";
    return false;
  }
  // Values collect in a local layout, so a failure at any key leaves out untouched. For the name
  // game.json and an empty object, the error is: game.json: missing key "canvas.width".
  GameLayout layout;
  for (const Field& field : Fields()) {
    const Json* value = At(root, field.key);
    if (value == nullptr) {
      error = name + ": missing key \"" + field.key + "\"";
      return false;
    }
    const std::string must = Check(*value, field.kind);
    if (!must.empty()) {
      error = name + ": key \"" + field.key + "\" must be " + must;
      return false;
    }
    // This must stay after the check, as the conversions inside store rely on it.
    field.store(layout, *value);
  }
  out = layout;
  return true;
}

bool GameLayout::TryLoad(const std::filesystem::path& path, GameLayout& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be opened";
    return false;
  }
  // An empty file gives an empty string, which TryParse reports as not being JSON text.
  std::ostringstream text;
  text << in.rdbuf();
  return TryParse(text.str(), path.string(), out, error);
}

}  // namespace Orvane::PoolControl
