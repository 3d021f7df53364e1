#include "GameModes.h"

#include <cstdio>

namespace GameProgram {

int RunAiMatch(const GameCommandLine&) {
  std::fprintf(stderr, "game: the computer match is not built yet\n");
  return 1;
}

}  // namespace GameProgram
