// A fresh folder of its own for one test, under the system's temporary folder, so that test
// programs running at the same time never share files.
#ifndef MOLVY_SCRATCH_DIR_H
#define MOLVY_SCRATCH_DIR_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

inline std::filesystem::path makeScratchDir(const std::string& prefix) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-" + name + "-XXXXXX")).string();
    if (!mkdtemp(&pattern[0])) throw std::runtime_error("cannot make a scratch folder from " + pattern);
    return pattern;
}

#endif
