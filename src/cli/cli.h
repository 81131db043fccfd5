#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pagimar::cli {

// Exit codes of pagimar-cli.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // the run failed: picture not decodable, file not writable
constexpr int kExitUsage = 2;  // bad option, unknown name, value outside its limits

// Runs the front end on `args` (without the program name), writing to `out` and `err`.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int Main(int argc, char** argv);

} // namespace pagimar::cli
