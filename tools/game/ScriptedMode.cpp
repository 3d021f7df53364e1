#include "GameModes.h"

#include <cstdio>

namespace GameProgram {

int RunScripted(const GameCommandLine&) {
  std::fprintf(stderr, "game: the scripted match is not built yet\n");
  return 1;
}

}  // namespace GameProgram
