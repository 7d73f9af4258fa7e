// The child program of the process tests. The first argument chooses what
// it does:
//   args            prints every argument (argv[0] included) as "[word]"
//   exit N          exits with status N
//   signal N        dies by signal N
//   sleep MS        sleeps MS milliseconds, then exits 0
//   stdin           prints where its standard input leads and how many
//                   bytes it could read from it
//   pwd             prints its working directory
//   outerr          writes "out" to standard output, "err" to standard error
//   tree PIDFILE    starts a grandchild that sleeps, writes the grandchild's
//                   process id to PIDFILE, then sleeps itself
//   signals         prints the signals it started with blocked, ignored and
//                   caught, as /proc/self/status gives them (hexadecimal
//                   masks, signal n is bit n - 1)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const char* value = argc > 2 ? argv[2] : "0";
  if (mode == "args") {
    for (int i = 0; i < argc; ++i)
      printf("[%s]\n", argv[i]);
  } else if (mode == "exit") {
    return atoi(value);
  } else if (mode == "signal") {
    signal(atoi(value), SIG_DFL);
    raise(atoi(value));
    return 100; // not reached for a deadly signal
  } else if (mode == "sleep") {
    usleep(static_cast<useconds_t>(atoi(value)) * 1000);
  } else if (mode == "stdin") {
    char target[PATH_MAX] = "";
    const ssize_t n = readlink("/proc/self/fd/0", target, sizeof target - 1);
    target[n > 0 ? n : 0] = '\0';
    size_t total = 0;
    char buf[256];
    for (ssize_t got; (got = read(STDIN_FILENO, buf, sizeof buf)) > 0;)
      total += static_cast<size_t>(got);
    printf("%s\nread %zu\n", target, total);
  } else if (mode == "pwd") {
    char dir[PATH_MAX] = "";
    printf("%s\n", getcwd(dir, sizeof dir) ? dir : "?");
  } else if (mode == "outerr") {
    fputs("out\n", stdout);
    fputs("err\n", stderr);
  } else if (mode == "tree") {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      for (;;)
        pause();
    }
    // Written under another name and renamed, so the test never reads half
    // a number.
    const std::string part = std::string(value) + ".part";
    FILE* f = fopen(part.c_str(), "w");
    if (!f)
      return 2;
    fprintf(f, "%d\n", static_cast<int>(grandchild));
    fclose(f);
    rename(part.c_str(), value);
    for (;;)
      pause();
  } else if (mode == "signals") {
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
      return 2;
    char line[256];
    while (fgets(line, sizeof line, status))
      if (strncmp(line, "SigBlk:", 7) == 0 || strncmp(line, "SigIgn:", 7) == 0 || strncmp(line, "SigCgt:", 7) == 0)
        fputs(line, stdout);
    fclose(status);
  } else {
    fprintf(stderr, "process_helper: unknown mode \"%s\"\n", mode.c_str());
    return 99;
  }
  return 0;
}
