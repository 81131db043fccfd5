/*
 * Hands the process arguments to Main and returns its result.
 */
#include "cli/cli.h"

int main(int argc, char** argv) {
    return pagimar::cli::Main(argc, argv);
}
