#pragma once
// AnimationData: clips and a controller read from a JSON file under assets/.
//
//   {"clips": [{"name": "Hide", "length": 0.3, "loop": false,
//               "tracks": [{"path": "Panel", "property": "scale.x",
//                           "keys": [[0, 1], [0.3, 0, -3, 0]]}],
//               "events": [{"time": 0.3, "function": "OnAnimationEnd",
//                           "string": "text" | "float": 1.5 | "int": 2}]}],
//    "controller": {"parameters": [{"name": "Hide", "type": "trigger"},
//                                  {"name": "IsMoving", "type": "bool", "default": false}],
//                   "states": [{"name": "Shown", "clip": "Show", "speed": 1}, {"name": "Null"}],
//                   "default": "Shown",
//                   "transitions": [{"from": "Shown" or "*" (any state), "to": "Hidden",
//                                    "conditions": [{"parameter": "Hide"}, {"parameter": "IsMoving", "value": true}],
//                                    "exitTime": 0.9}]}}
//
// A key is [time, value] or [time, value, inTangent, outTangent]; "property"
// takes the names of AnimationClip::PropertyName. "controller" may be left
// out. A file that cannot be read, is not JSON, or has a missing or wrong
// value raises AnimationDataError naming the file and the key
// ("clips[0].tracks[1].property").

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

class AnimationDataError : public Orvane::Exception {
 public:
  explicit AnimationDataError(const std::string& message) : Orvane::Exception(message) {}
};

struct AnimationData {
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::shared_ptr<const AnimatorController> controller;  // null when the file has none

  static AnimationData Load(const std::filesystem::path& path);
  // The same from text; name stands for the file in errors.
  static AnimationData Parse(const std::string& text, const std::string& name);
};

}  // namespace Engine
