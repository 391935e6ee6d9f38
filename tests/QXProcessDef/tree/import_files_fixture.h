#pragma once
// A tree test that writes the files it imports into a folder of its own,
// and whose limit on operator new is lifted however the test ends
// (memory_limit.cpp).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "memory_limit.h"
#include "tree_fixture.h"

class ImportFilesTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    dir = std::filesystem::temp_directory_path() / ("qx_" + suite + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    qxtest::UnlimitMemory();
    TreeEditTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir;
};
