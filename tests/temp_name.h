#pragma once
// Paths under the test temporary folder that no other test run going on at the same time (another
// build's tests, a second ctest) writes to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace testtmp {

inline std::string path(const std::string& name) {
    return ::testing::TempDir() + std::to_string(static_cast<long>(getpid())) + "-" + name;
}

}  // namespace testtmp
