#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProgramOutcome {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string output;
};

// Runs a program with no shell between, and answers its exit status and everything written to
// its output and error by it and by whatever it starts, once all of them have closed them.
ProgramOutcome runProgram(const std::vector<std::string>& command);

}  // namespace testsupport
