#pragma once
// The contacts of a scripted shot for the verdict tests: the events a shot
// recorder gets from the engine, written as a list and replayed on a parser
// in their order.

#include <cstdint>
#include <vector>

namespace RulesTest {

// One recorded event of a shot, in the order the engine reported it.
struct Ev {
  char kind;  // 'b' ball-ball (a, b), 'c' ball-cushion (ball a, cushion b), 'p' pot (ball a, pocket b)
  int32_t a, b;
};

constexpr Ev Hit(int32_t a, int32_t b) { return {'b', a, b}; }
constexpr Ev Rail(int32_t ball, int32_t cushion = 0) { return {'c', ball, cushion}; }
constexpr Ev Pot(int32_t ball, int32_t pocket = 0) { return {'p', ball, pocket}; }

// Hands the events to the parser's contact handlers, in order.
template <class Parser>
void Replay(Parser& parser, const std::vector<Ev>& shot) {
  for (const Ev& e : shot) {
    if (e.kind == 'b') parser.OnBallBallColliding(e.a, e.b);
    if (e.kind == 'c') parser.OnBallCushionColliding(e.a, e.b);
    if (e.kind == 'p') parser.OnPot(e.a, e.b);
  }
}

}  // namespace RulesTest
