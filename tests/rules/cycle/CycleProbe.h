#pragma once
// Helpers for the phase-cycle tests: a journal of what ran, in order, and
// phase schedules whose tasks take a chosen number of steps.

#include <memory>
#include <string>
#include <vector>

#include "rules/cycle/IngameTaskTools.h"
#include "rules/cycle/OrvaneGameCycleMgr.h"

namespace CycleTest {

using Orvane::Rules::Cycle::CycleTask;
using Orvane::Rules::Cycle::IngameTaskTools;
using Orvane::Rules::Cycle::OrvaneGameCycleMgr;
using Orvane::Rules::Cycle::PoolPhase;
using Step = OrvaneGameCycleMgr::PhaseStep;

struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::string Joined() const {
    std::string all;
    for (const std::string& l : lines) all += (all.empty() ? "" : " ") + l;
    return all;
  }
  void Clear() { lines.clear(); }
};

inline const char* Name(Step step) {
  switch (step) {
    case Step::Undefine: return "Undefine";
    case Step::PreStart: return "PreStart";
    case Step::PrePhase: return "PrePhase";
    case Step::Phase: return "Phase";
    case Step::PostStart: return "PostStart";
    case Step::PostPhase: return "PostPhase";
  }
  return "?";
}

// A schedule whose every task logs "name#k" at its k-th step and finishes at
// step `steps` (0: never by itself); it logs "name+" on completion and
// "name!" when broken.
inline std::shared_ptr<IngameTaskTools::IngameScheduleDecorator> Probe(Journal& journal, const std::string& name,
                                                                       PoolPhase working, bool before, bool after,
                                                                       int steps, float maxDuration = 3.0f) {
  auto schedule = std::make_shared<IngameTaskTools::IngameScheduleDecorator>(working, before, after, maxDuration);
  schedule->getTask = [&journal, name, steps] {
    auto count = std::make_shared<int>(0);
    return CycleTask([&journal, name, steps, count] {
      ++*count;
      journal.Add(name + "#" + std::to_string(*count));
      return steps == 0 || *count < steps;
    });
  };
  schedule->onComplete = [&journal, name] { journal.Add(name + "+"); };
  schedule->onBreak = [&journal, name] { journal.Add(name + "!"); };
  return schedule;
}

}  // namespace CycleTest
