// Writes the reference database of the format tests (format_test.cpp):
// the workload of workload_fixture.h over kFormatRows rows, as files
// <folder>/format.mrb and <folder>/format.mrx. The committed copies were
// written by the store before its page cache and journal existed; the test
// checks that today's store reads them and writes the same bytes.
#include <cstdio>

#include "store/workload_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 1;
  }
  const std::string base = std::string(argv[1]) + "/format";
  auto pod = storetest::OpenPod(base);
  for (const storetest::Step& s : storetest::MakeWorkload(storetest::kFormatRows))
    storetest::RunStep(pod.get(), s);
  pod->Close();
  return 0;
}
