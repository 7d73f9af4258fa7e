// Files written before the page cache and the journal existed (tests/store/
// data, see MakeFormatFiles.cpp) are read by today's store, and today's store
// writes the same bytes for the same work, so the older store reads its
// files too.
#include <filesystem>

#include "store/store_fixture.h"
#include "store/workload_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(MORV_STORE_DATA_DIR) + "/format";

TEST(FormatCompat, OlderFilesAreReadWhole) {
  storetest::LoggedDir dir;
  const std::string base = dir.file("old");
  fs::copy_file(kData + ".mrb", base + ".mrb");
  fs::copy_file(kData + ".mrx", base + ".mrx");
  const auto steps = storetest::MakeWorkload(storetest::kFormatRows);
  {
    auto pod = storetest::OpenPod(base);
    EXPECT_EQ(storetest::ReadContent(pod.get(), storetest::kFormatRows),
              storetest::ContentAfter(steps, steps.size()));
  }
  // Reading changed nothing, not even a header.
  EXPECT_EQ(storetest::Bytes(base + ".mrb"), storetest::Bytes(kData + ".mrb"));
  EXPECT_EQ(storetest::Bytes(base + ".mrx"), storetest::Bytes(kData + ".mrx"));
}

TEST(FormatCompat, SameWorkWritesTheSameBytes) {
  storetest::LoggedDir dir;
  const std::string base = dir.file("new");
  {
    auto pod = storetest::OpenPod(base);
    for (const storetest::Step& s : storetest::MakeWorkload(storetest::kFormatRows))
      storetest::RunStep(pod.get(), s);
  }
  EXPECT_EQ(storetest::Bytes(base + ".mrb"), storetest::Bytes(kData + ".mrb"));
  EXPECT_EQ(storetest::Bytes(base + ".mrx"), storetest::Bytes(kData + ".mrx"));
  EXPECT_FALSE(fs::exists(base + ".mrj"));
}

} // namespace
