#pragma once

// Runs pagimar-cli's entry point in this process and keeps what it printed.

#include "cli/cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace pagimar::cli {

struct Result {
    int code;
    std::string out;
    std::string err;
};

inline Result RunCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = Run(args, out, err);
    return {code, out.str(), err.str()};
}

} // namespace pagimar::cli
