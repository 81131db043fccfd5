#include "cli/cli.h"

#include <iostream>

namespace pagimar::cli {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    (void)args;
    (void)err;
    out << "usage: pagimar-cli [--set NAME=VALUE]... [--service NAME] PICTURE\n";
    return kExitOk;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args, std::cout, std::cerr);
}

} // namespace pagimar::cli
