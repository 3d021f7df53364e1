// The strike body: "striker"; "cueBallPos" (3 decimal texts); "aimDirection"
// (3 numbers); "sidingPoint" (2 numbers); "depressed", "powerPerc" and
// "timing" (numbers); "linearImpulse" and "angularImpulse" (3 decimal texts
// each), in that order.

#include "tableplay/messages/StrikeText.h"
#include "tableplay/messages/TableData.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Json;
using Engine::JsonValue::ReadRequired;
using Engine::JsonValue::Write;

// A null value counts as missing. Other errors get the key in front, for example: cueBallPos: [1]:
// expected a decimal text.
bool ReadVector(const Json& body, const char* key, FixedMath::Fix64Vec3& value, std::string& error) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    error = "missing \"" + std::string(key) + "\"";
    return false;
  }
  if (!StrikeText::TryReadVector(*it, value, error)) {
    error = std::string(key) + ": " + error;
    return false;
  }
  return true;
}

}  // namespace

Json TableData::StrikeData::ToBody(const std::string& striker) const {
  Json body = Json::object();
  // TryRead does not read this key back, so a receiver that needs the striker has to take it from
  // the body itself.
  body["striker"] = striker;
  // The position and the impulses go as text because they are fixed-point and must arrive with the
  // bits the sender played; the fields sent through Write are plain numbers.
  body["cueBallPos"] = StrikeText::WriteVector(cueBallPos);
  body["aimDirection"] = Write(aimDirection);
  body["sidingPoint"] = Write(sidingPoint);
  body["depressed"] = Write(depressed);
  body["powerPerc"] = Write(powerPerc);
  body["timing"] = Write(timing);
  body["linearImpulse"] = StrikeText::WriteVector(impulse.LinearImpulse);
  body["angularImpulse"] = StrikeText::WriteVector(impulse.AngularImpulse);
  return body;
}

bool TableData::StrikeData::TryRead(const Json& body, StrikeData& out, std::string& error) {
  if (!body.is_object()) {
    error = "the strike is not an object";
    return false;
  }
  // Filled aside and copied only at the end, so a failed read leaves `out` as it was.
  StrikeData read;
  // The chain stops at the first failure, so `error` tells of the first bad field in this order. A
  // new required field must be added both here and in ToBody.
  if (!(ReadVector(body, "cueBallPos", read.cueBallPos, error) &&
        ReadRequired(body, "aimDirection", read.aimDirection, error) &&
        ReadRequired(body, "sidingPoint", read.sidingPoint, error) &&
        ReadRequired(body, "depressed", read.depressed, error) &&
        ReadRequired(body, "powerPerc", read.powerPerc, error) && ReadRequired(body, "timing", read.timing, error) &&
        ReadVector(body, "linearImpulse", read.impulse.LinearImpulse, error) &&
        ReadVector(body, "angularImpulse", read.impulse.AngularImpulse, error))) {
    return false;
  }
  out = read;
  return true;
}

}  // namespace Orvane::PoolControl
