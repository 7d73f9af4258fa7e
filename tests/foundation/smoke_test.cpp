/*
 * Checks that a temporary directory exists and is HOME while its object lives, and is removed
 * afterwards.
 */
#include "support/test_support.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(TestSupport, TempDirIsPrivateAndRemoved) {
  std::filesystem::path p;
  {
    morvtest::TempDir d;
    p = d.path();
    EXPECT_TRUE(std::filesystem::is_directory(p));
    EXPECT_EQ(std::string(getenv("HOME")), p.string());
  }
  EXPECT_FALSE(std::filesystem::exists(p));
}
