/*
 * Turns JSON text into clips and a controller, giving up at the first wrong value it meets. Load
 * reads a file's bytes and hands them to Parse, which reads the clips first, because
 * ReadController looks up the clips of its states in that finished list. Within the controller the
 * order is parameters, states, default state, transitions, since the later parts are checked
 * against the names added before them. The Reader holds the file name for errors, while the key
 * path is passed down and grows with the depth.
 */
#include "engine/animation/AnimationData.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Engine {

namespace {

using Json = nlohmann::json;

// Reads values out of the document, naming the file and the key of whatever
// is wrong.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  // Does not return, so callers go on as if their check had held: Member dereferences its iterator
  // right after it, ReadClip its property.
  [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
    throw AnimationDataError(file_ + ": " + key + ": " + problem);
  }
  const Json& Member(const Json& object, const std::string& key, const std::string& name) const {
    const auto it = object.find(name);
    if (it == object.end()) Fail(Join(key, name), "missing");
    return *it;
  }
  // A null pointer means the key is absent. A key written with the JSON value null is present, and
  // then fails the type check: "loop": null gives "expected true or false".
  const Json* Optional(const Json& object, const std::string& name) const {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
  }
  std::string String(const Json& value, const std::string& key) const {
    if (!value.is_string()) Fail(key, "expected a text");
    return value.get<std::string>();
  }
  float Number(const Json& value, const std::string& key) const {
    if (!value.is_number()) Fail(key, "expected a number");
    const double d = value.get<double>();
    // Tested as a double, before the cast: 1e39 is finite there but beyond the largest float,
    // about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(key, "expected a finite number");
    return static_cast<float>(d);
  }
  bool Bool(const Json& value, const std::string& key) const {
    if (!value.is_boolean()) Fail(key, "expected true or false");
    return value.get<bool>();
  }
  const Json& Array(const Json& value, const std::string& key) const {
    if (!value.is_array()) Fail(key, "expected a list");
    return value;
  }
  const Json& Object(const Json& value, const std::string& key) const {
    if (!value.is_object()) Fail(key, "expected an object");
    return value;
  }
  // Join("clips[0]", "name") gives "clips[0].name"; an empty key adds no leading dot.
  static std::string Join(const std::string& key, const std::string& name) { return key.empty() ? name : key + "." + name; }
  static std::string At(const std::string& key, std::size_t i) { return key + "[" + std::to_string(i) + "]"; }

 private:
  // A reference, not a copy: the string must outlive the Reader, as Parse's parameter does.
  const std::string& file_;
};

// Fills the clip through a non-const pointer and returns it as const, so the states that share it
// cannot change it through theirs.
std::shared_ptr<const AnimationClip> ReadClip(const Reader& r, const Json& json, const std::string& key) {
  r.Object(json, key);
  const std::string name = r.String(r.Member(json, key, "name"), Reader::Join(key, "name"));
  const float length = r.Number(r.Member(json, key, "length"), Reader::Join(key, "length"));
  // The clip's constructor refuses such a length too, but with an exception that names neither
  // file nor key. Number has already ruled out NaN and infinity.
  if (!(length > 0.0f)) r.Fail(Reader::Join(key, "length"), "must be above 0");
  const Json* loop = r.Optional(json, "loop");
  auto clip = std::make_shared<AnimationClip>(name, length, loop != nullptr && r.Bool(*loop, Reader::Join(key, "loop")));
  if (const Json* tracks = r.Optional(json, "tracks")) {
    const std::string tracksKey = Reader::Join(key, "tracks");
    r.Array(*tracks, tracksKey);
    for (std::size_t i = 0; i < tracks->size(); ++i) {
      const std::string k = Reader::At(tracksKey, i);
      const Json& track = r.Object((*tracks)[i], k);
      const Json* path = r.Optional(track, "path");
      const std::string propertyName = r.String(r.Member(track, k, "property"), Reader::Join(k, "property"));
      const auto property = AnimationClip::PropertyFromName(propertyName);
      if (!property) r.Fail(Reader::Join(k, "property"), "unknown property '" + propertyName + "'");
      const std::string keysKey = Reader::Join(k, "keys");
      const Json& keys = r.Array(r.Member(track, k, "keys"), keysKey);
      Curve curve;
      for (std::size_t j = 0; j < keys.size(); ++j) {
        const std::string kk = Reader::At(keysKey, j);
        const Json& key2 = r.Array(keys[j], kk);
        if (key2.size() != 2 && key2.size() != 4) r.Fail(kk, "expected [time, value] or [time, value, in, out]");
        // A key of two numbers gets tangents of 0. [0.3, 0, -3, 0] becomes time 0.3, value 0, in
        // tangent -3 and out tangent 0; a wrong number among them is reported under the key of the
        // whole list.
        Keyframe frame{r.Number(key2[0], kk), r.Number(key2[1], kk), 0.0f, 0.0f};
        if (key2.size() == 4) {
          frame.inTangent = r.Number(key2[2], kk);
          frame.outTangent = r.Number(key2[3], kk);
        }
        curve.AddKey(frame);
      }
      // Without "path" the track gets the empty path, which is the animated object itself.
      clip->AddTrack(path != nullptr ? r.String(*path, Reader::Join(k, "path")) : std::string(), *property, std::move(curve));
    }
  }
  if (const Json* events = r.Optional(json, "events")) {
    const std::string eventsKey = Reader::Join(key, "events");
    r.Array(*events, eventsKey);
    for (std::size_t i = 0; i < events->size(); ++i) {
      const std::string k = Reader::At(eventsKey, i);
      const Json& e = r.Object((*events)[i], k);
      AnimationEvent event(r.Number(r.Member(e, k, "time"), Reader::Join(k, "time")),
                           r.String(r.Member(e, k, "function"), Reader::Join(k, "function")));
      // Both ends belong to the clip, so an event at 0.3 of a clip of 0.3 seconds is accepted. The
      // test comes before AddEvent, whose own exception would not name the key.
      if (event.time < 0.0f || event.time > length) r.Fail(Reader::Join(k, "time"), "outside the clip");
      int arguments = 0;
      if (const Json* s = r.Optional(e, "string")) {
        event.argument = r.String(*s, Reader::Join(k, "string"));
        ++arguments;
      }
      if (const Json* f = r.Optional(e, "float")) {
        event.argument = r.Number(*f, Reader::Join(k, "float"));
        ++arguments;
      }
      if (const Json* n = r.Optional(e, "int")) {
        // 2.0 is refused, as JSON reads it as a floating-point number, and so is 3000000000, which
        // does not fit an int. The range has to be tested before get<int>, which converts without
        // a check.
        if (!n->is_number_integer() || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
          r.Fail(Reader::Join(k, "int"), "expected an integer");
        }
        event.argument = n->get<int>();
        ++arguments;
      }
      // Each form found has overwritten the one before it, so the count is what reveals a second
      // one.
      if (arguments > 1) r.Fail(k, "an event takes one argument at most");
      clip->AddEvent(std::move(event));
    }
  }
  return clip;
}

std::shared_ptr<const AnimatorController> ReadController(const Reader& r, const Json& json,
                                                         const std::vector<std::shared_ptr<const AnimationClip>>& clips) {
  const std::string key = "controller";
  r.Object(json, key);
  auto controller = std::make_shared<AnimatorController>();
  if (const Json* parameters = r.Optional(json, "parameters")) {
    const std::string pk = Reader::Join(key, "parameters");
    r.Array(*parameters, pk);
    for (std::size_t i = 0; i < parameters->size(); ++i) {
      const std::string k = Reader::At(pk, i);
      const Json& p = r.Object((*parameters)[i], k);
      const std::string name = r.String(r.Member(p, k, "name"), Reader::Join(k, "name"));
      const std::string type = r.String(r.Member(p, k, "type"), Reader::Join(k, "type"));
      if (type != "bool" && type != "trigger") r.Fail(Reader::Join(k, "type"), "expected \"bool\" or \"trigger\"");
      const Json* def = r.Optional(p, "default");
      // Looked up before it is added, so the error falls on the second use. Conditions and the
      // Animator's setters find a parameter by its name, which therefore has to be unique.
      if (controller->FindParameter(name) >= 0) r.Fail(Reader::Join(k, "name"), "'" + name + "' is used twice");
      controller->AddParameter(name, type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger,
                               def != nullptr && r.Bool(*def, Reader::Join(k, "default")));
    }
  }
  const std::string sk = Reader::Join(key, "states");
  const Json& states = r.Array(r.Member(json, key, "states"), sk);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::string k = Reader::At(sk, i);
    const Json& s = r.Object(states[i], k);
    const std::string name = r.String(r.Member(s, k, "name"), Reader::Join(k, "name"));
    if (controller->FindState(name) >= 0) r.Fail(Reader::Join(k, "name"), "'" + name + "' is used twice");
    // Stays null for a state without "clip", which the Animator treats as a state that has no time
    // and writes no pose.
    std::shared_ptr<const AnimationClip> clip;
    if (const Json* c = r.Optional(s, "clip")) {
      const std::string clipName = r.String(*c, Reader::Join(k, "clip"));
      // The search runs on after a match, so of two clips with the same name the later one is
      // taken.
      for (const auto& candidate : clips) {
        if (candidate->Name() == clipName) clip = candidate;
      }
      if (!clip) r.Fail(Reader::Join(k, "clip"), "no clip named '" + clipName + "'");
    }
    const Json* speed = r.Optional(s, "speed");
    const float v = speed != nullptr ? r.Number(*speed, Reader::Join(k, "speed")) : 1.0f;
    // Speed 0 is allowed: the clip's time stands still, while transitions out of the state are
    // still tested.
    if (v < 0.0f) r.Fail(Reader::Join(k, "speed"), "must be 0 or more");
    controller->AddState(name, clip, v);
  }
  // Checks that a state exists and gives back its name. It is used after the loop above has added
  // all states, so a transition may lead to a state listed further down.
  const auto state = [&](const Json& value, const std::string& k) {
    const std::string name = r.String(value, k);
    if (controller->FindState(name) < 0) r.Fail(k, "no state named '" + name + "'");
    return name;
  };
  if (const Json* def = r.Optional(json, "default")) controller->SetDefaultState(state(*def, Reader::Join(key, "default")));
  if (const Json* transitions = r.Optional(json, "transitions")) {
    const std::string tk = Reader::Join(key, "transitions");
    r.Array(*transitions, tk);
    for (std::size_t i = 0; i < transitions->size(); ++i) {
      const std::string k = Reader::At(tk, i);
      const Json& t = r.Object((*transitions)[i], k);
      const Json& fromJson = r.Member(t, k, "from");
      // The type is tested first because get<std::string> throws the library's own exception on
      // another type. A "from" that is a number goes on to state(), which reports it with its key.
      const bool any = fromJson.is_string() && fromJson.get<std::string>() == "*";
      const std::string from = any ? std::string() : state(fromJson, Reader::Join(k, "from"));
      const std::string to = state(r.Member(t, k, "to"), Reader::Join(k, "to"));
      std::vector<AnimatorCondition> conditions;
      if (const Json* cs = r.Optional(t, "conditions")) {
        const std::string ck = Reader::Join(k, "conditions");
        r.Array(*cs, ck);
        for (std::size_t j = 0; j < cs->size(); ++j) {
          const std::string cj = Reader::At(ck, j);
          const Json& c = r.Object((*cs)[j], cj);
          const std::string parameter = r.String(r.Member(c, cj, "parameter"), Reader::Join(cj, "parameter"));
          if (controller->FindParameter(parameter) < 0) r.Fail(Reader::Join(cj, "parameter"), "no parameter named '" + parameter + "'");
          const Json* value = r.Optional(c, "value");
          // A condition without "value" asks for true. For a trigger the value is still read and
          // checked, but Animator::TakeTransition does not look at it.
          conditions.push_back({parameter, value == nullptr || r.Bool(*value, Reader::Join(cj, "value"))});
        }
      }
      std::optional<float> exitTime;
      // Counted in lengths of the clip, not in seconds: 0.9 on a clip of 0.3 seconds is reached
      // after 0.27 seconds at speed 1. Without the key the optional stays empty and time does not
      // hold the transition back.
      if (const Json* e = r.Optional(t, "exitTime")) exitTime = r.Number(*e, Reader::Join(k, "exitTime"));
      if (any) {
        controller->AddAnyStateTransition(to, conditions, exitTime);
      } else {
        controller->AddTransition(from, to, conditions, exitTime);
      }
    }
  }
  return controller;
}

}  // namespace

AnimationData AnimationData::Parse(const std::string& text, const std::string& name) {
  Json json;
  // The parser's error is turned into an AnimationDataError, so that it carries the file's name
  // along with the parser's own message.
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw AnimationDataError(name + ": not valid JSON: " + e.what());
  }
  const Reader r(name);
  r.Object(json, "(top level)");
  AnimationData data;
  if (const Json* clips = r.Optional(json, "clips")) {
    r.Array(*clips, "clips");
    for (std::size_t i = 0; i < clips->size(); ++i) data.clips.push_back(ReadClip(r, (*clips)[i], Reader::At("clips", i)));
  }
  if (const Json* controller = r.Optional(json, "controller")) data.controller = ReadController(r, *controller, data.clips);
  return data;
}

AnimationData AnimationData::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AnimationDataError(path.string() + ": cannot be read");
  std::ostringstream text;
  // An empty file leaves the text empty, which Parse then refuses as not valid JSON.
  text << in.rdbuf();
  return Parse(text.str(), path.string());
}

}  // namespace Engine
