#pragma once
// ShotRecorder: the shot recorder of the game rules, a modifier of the main
// engine that hands every contact the engine is about to solve to its
// parser (a ShotTraceParser of the game). Installing it resets the parser
// and hooks the engine's collision event once; uninstalling resets the
// parser and unhooks it.

#include <concepts>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/PoolModifier.h"
#include "rules/ShotTraceParser.h"

namespace Orvane::Rules {

template <class TraceParser>
  requires std::derived_from<TraceParser, ShotTraceParser>
class ShotRecorder : public PoolPhysics::PoolModifier {
 public:
  ShotRecorder() = default;
  ~ShotRecorder() override { Uninstall(); }
  TraceParser& Parser() { return parser; }
  const TraceParser& Parser() const { return parser; }

 protected:
  bool OnInstall(PoolPhysics::PoolEngine* engine) override {
    parser.Reset();
    engine->OnColliding.template Remove<&ShotRecorder::OnColliding>(this);
    engine->OnColliding.template Add<&ShotRecorder::OnColliding>(this);
    return true;
  }
  void OnUninstall(PoolPhysics::PoolEngine* engine) override {
    parser.Reset();
    if (engine != nullptr) engine->OnColliding.template Remove<&ShotRecorder::OnColliding>(this);
  }

 private:
  void OnColliding(::IPhysicsObject* main, ::IPhysicsObject* vice, FixedMath::Fix64&, FixedMath::Fix64Vec3&) {
    parser.PushParse(main, vice);
  }
  TraceParser parser;
};

}  // namespace Orvane::Rules
