// The analysis program of the benchmark: reads the values of in.txt, sleeps
// the milliseconds given as its argument (none: no sleep) and writes their
// sum and count to out.txt.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  std::ifstream in("in.txt");
  double sum = 0, v;
  int n = 0;
  while (in >> v) {
    sum += v;
    ++n;
  }
  if (argc > 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[1])));
  std::ofstream("out.txt") << sum << "\n" << n << "\n";
  return 0;
}
