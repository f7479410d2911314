#pragma once

#include <functional>

namespace testsupport {

// For what happens once per process: runs `checks` in a fresh start of this test program that
// runs only the calling test, and fails the test unless every check passes there. Call it once
// per test, before anything else of the test's runs.
void expectInOwnProcess(const std::function<void()>& checks);

}  // namespace testsupport
