/*
 * Turns the command line into options and hands them to run_game, whose result becomes the exit
 * code; a command line that cannot be parsed exits with 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "stuntbike: %s\n\n%s", error.c_str(), app::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(app::usage(), stdout);
    return 0;
  }
  return app::run_game(*options);
}
