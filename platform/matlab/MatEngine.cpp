#include "matlab/MatEngine.h"

#include "matlab/MatArrayData.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The engine side of the exchange (see MatEngine.h). Everything runs inside
// one function that calls only built-in functions, so a user command such as
// "clear all" or a change of the search path cannot take the loop away while
// it runs. Its own variables are local to it; the user's commands run in the
// base workspace. Core dumps of the workspace are off: an engine that is
// killed must not leave files in the caller's working directory.
constexpr const char* kLoop = R"OCT(
function morv_engine_loop__ ()
  crash_dumps_octave_core (false);
  sighup_dumps_octave_core (false);
  sigterm_dumps_octave_core (false);
  more off;
  req = fopen ('/dev/fd/3', 'r');
  rep = fopen ('/dev/fd/4', 'w');
  fputs (rep, "READY\n");
  fflush (rep);
  while (true)
    head = fread (req, 8, 'char=>char')';
    if (numel (head) < 8)
      break;
    endif
    line = fread (req, sscanf (head, '%x'), 'char=>char')';
    if (isempty (line) || line(1) == 'Q')
      break;
    endif
    ok = true;
    text = '';
    try
      switch (line(1))
        case 'E'
          morv_cmd__ = line(2:end);
          morv_failed__ = false;
          % The two-part form keeps what the command printed before it
          % failed.
          text = evalc ('evalin (''base'', morv_cmd__);', 'morv_failed__ = true;');
          if (morv_failed__)
            ok = false;
            text = [text 'error: ' lasterr() "\n"];
          endif
        case 'P'
          w = regexp (line, '\S+', 'match');
          if (! isvarname (w{2}))
            error ('not a variable name: %s', w{2});
          endif
          m = str2double (w{3});
          n = str2double (w{4});
          v = zeros (m, n);
          if (numel (w) > 4)
            v(:) = str2double (w(5:end));
          endif
          assignin ('base', w{2}, v);
        case 'G'
          name = line(3:end);
          if (! isvarname (name) || ! evalin ('base', ['exist (''' name ''', ''var'')']))
            fputs (rep, "N\n");
            fflush (rep);
            continue;
          endif
          x = evalin ('base', name);
          sz = size (x);
          fprintf (rep, 'V %s %d %d', class (x), sz(1), prod (sz(2:end)));
          if (isnumeric (x) || islogical (x) || ischar (x))
            if (issparse (x))
              x = full (x);
            endif
            fputs (rep, ' 1');
            if (! isempty (x))
              fprintf (rep, ' %.17g', real (double (x(:))));
            endif
          else
            fputs (rep, ' 0');
          endif
          fputs (rep, "\n");
          fflush (rep);
          continue;
      endswitch
    catch err
      ok = false;
      text = [text 'error: ' err.message "\n"];
    end_try_catch
    fprintf (rep, 'R %d %d\n', ok, numel (text));
    fputs (rep, text);
    fflush (rep);
  endwhile
endfunction
morv_engine_loop__ ();
)OCT";

constexpr const char* kEngineProgram = "octave-cli";
constexpr int kRequestFd = 3; // the engine reads requests here
constexpr int kReplyFd = 4;   // and writes replies here
// How long engClose waits for an engine that was asked to quit.
constexpr auto kQuitWait = std::chrono::seconds(5);

} // namespace

struct Engine {
  pid_t m_pid = -1;
  int m_nRequest = -1; // our end of the request pipe
  int m_nReply = -1;   // our end of the reply pipe
  std::string m_sPending; // bytes read past the last reply taken
  char* m_pOutput = nullptr;
  int m_nOutput = 0;
  bool m_bAlive = true;
};

namespace {

// Writes all of text. SIGPIPE is held back while writing, so an engine that
// has died turns into a failed write here instead of ending the caller.
bool WriteAll(int fd, const std::string& text) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSet, &old);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;

  bool ok = true;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!ok && !wasPending) {
    // Take back the SIGPIPE this write raised, so it is not delivered when
    // the old mask returns.
    const timespec none{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

// Reads more bytes of the reply pipe into m_sPending; false at its end.
bool Fill(Engine* ep) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(ep->m_nReply, chunk, sizeof chunk);
    if (n > 0) {
      ep->m_sPending.append(chunk, static_cast<size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR)
      continue;
    return false;
  }
}

bool ReadLine(Engine* ep, std::string& line) {
  size_t end;
  while ((end = ep->m_sPending.find('\n')) == std::string::npos) {
    if (!Fill(ep))
      return false;
  }
  line.assign(ep->m_sPending, 0, end);
  ep->m_sPending.erase(0, end + 1);
  return true;
}

bool ReadBytes(Engine* ep, size_t count, std::string& bytes) {
  while (ep->m_sPending.size() < count) {
    if (!Fill(ep))
      return false;
  }
  bytes.assign(ep->m_sPending, 0, count);
  ep->m_sPending.erase(0, count);
  return true;
}

// Waits for the engine process to end, killing it when it has not ended by
// the deadline; only a child that has not been reaped is signalled.
void Reap(Engine* ep, std::chrono::steady_clock::duration wait) {
  if (ep->m_pid < 0)
    return;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  int status;
  for (;;) {
    const pid_t done = waitpid(ep->m_pid, &status, WNOHANG);
    if (done == ep->m_pid || (done < 0 && errno != EINTR))
      break;
    if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
      kill(ep->m_pid, SIGKILL);
      while (waitpid(ep->m_pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (done == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ep->m_pid = -1;
}

// The engine has gone (or broke the exchange): nothing more is sent to it.
void Lost(Engine* ep) {
  if (!ep->m_bAlive)
    return;
  ep->m_bAlive = false;
  close(ep->m_nRequest);
  ep->m_nRequest = -1;
  Reap(ep, std::chrono::seconds(0));
}

// Sends one request: its length as eight hex digits, then its bytes. The
// engine reads both with counted reads: a line-based read would wait for a
// byte after the line end before it hands the line over.
bool Send(Engine* ep, const std::string& request) {
  if (!ep->m_bAlive)
    return false;
  char head[16];
  std::snprintf(head, sizeof head, "%08zx", request.size());
  if (!WriteAll(ep->m_nRequest, head + request)) {
    Lost(ep);
    return false;
  }
  return true;
}

// Reads an "R <ok> <count>" reply; text := its bytes. False (and the engine
// counts as lost) when the reply is missing or malformed.
bool TakeResult(Engine* ep, bool& ok, std::string& text) {
  std::string line;
  int flag = 0;
  size_t count = 0;
  if (!ReadLine(ep, line) || std::sscanf(line.c_str(), "R %d %zu", &flag, &count) != 2 ||
      !ReadBytes(ep, count, text)) {
    Lost(ep);
    return false;
  }
  ok = flag == 1;
  return true;
}

// A name the engine can hold as a variable: a letter, then letters, digits
// and underscores. Checked here too, because the name is sent as one word.
bool IsVariableName(const char* name) {
  if (!name || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  for (const char* p = name; *p; ++p) {
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_')
      return false;
  }
  return true;
}

int Put(Engine* ep, const char* name, const mxArray* mp) {
  if (!ep || !mp || !IsVariableName(name) || !mp->m_bHasData)
    return 1;
  std::string request = "P " + std::string(name) + " " + std::to_string(mp->m_nRows) + " " +
                        std::to_string(mp->m_nCols);
  char value[32];
  for (double v : mp->m_vData) {
    std::snprintf(value, sizeof value, " %.17g", v);
    request += value;
  }
  bool ok = false;
  std::string text;
  if (!Send(ep, request) || !TakeResult(ep, ok, text))
    return 1;
  return ok ? 0 : 1;
}

mxArray* Get(Engine* ep, const char* name) {
  if (!ep || !IsVariableName(name) || !Send(ep, "G " + std::string(name)))
    return nullptr;
  std::string line;
  if (!ReadLine(ep, line)) {
    Lost(ep);
    return nullptr;
  }
  if (line == "N")
    return nullptr;
  char cls[64];
  size_t m = 0, n = 0;
  int hasData = 0, used = 0;
  if (std::sscanf(line.c_str(), "V %63s %zu %zu %d%n", cls, &m, &n, &hasData, &used) != 4) {
    Lost(ep);
    return nullptr;
  }
  auto* array = new mxArray;
  array->m_sName = name;
  array->m_sClass = cls;
  array->m_nRows = m;
  array->m_nCols = n;
  array->m_bHasData = hasData == 1;
  if (array->m_bHasData) {
    array->m_vData.reserve(m * n);
    const char* p = line.c_str() + used;
    char* end;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
      array->m_vData.push_back(v);
      p = end;
    }
    if (array->m_vData.size() != m * n) {
      delete array;
      Lost(ep);
      return nullptr;
    }
  }
  return array;
}

// Makes fd the descriptor target of the child; an fd already there stays.
bool MoveTo(int fd, int target) { return fd == target || dup2(fd, target) == target; }

} // namespace

extern "C" {

Engine* engOpen(const char* /*startcmd*/) {
  // Built before fork: the child may not allocate.
  std::vector<std::string> words = {kEngineProgram, "--norc",          "--no-history", "--no-window-system",
                                    "--quiet",      "--no-line-editing", "--eval",       kLoop};
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  int request[2], reply[2];
  if (pipe2(request, O_CLOEXEC) != 0)
    return nullptr;
  if (pipe2(reply, O_CLOEXEC) != 0) {
    close(request[0]);
    close(request[1]);
    return nullptr;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Lift the engine's two ends above 4 first, so that placing one cannot
    // overwrite the other; dup2 clears close-on-exec on the placed copies.
    const int in = fcntl(request[0], F_DUPFD_CLOEXEC, 10);
    const int out = fcntl(reply[1], F_DUPFD_CLOEXEC, 10);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (in < 0 || out < 0 || null < 0 || !MoveTo(in, kRequestFd) || !MoveTo(out, kReplyFd) ||
        !MoveTo(null, STDIN_FILENO) || !MoveTo(null, STDOUT_FILENO) || !MoveTo(null, STDERR_FILENO))
      _exit(127);
    // The engine lives for the whole run: it keeps none of the caller's
    // other descriptors (log files, sockets) open behind the caller's back.
    close_range(kReplyFd + 1, ~0U, 0);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(request[0]);
  close(reply[1]);
  if (pid < 0) {
    close(request[1]);
    close(reply[0]);
    return nullptr;
  }
  auto* ep = new Engine;
  ep->m_pid = pid;
  ep->m_nRequest = request[1];
  ep->m_nReply = reply[0];
  std::string ready;
  if (!ReadLine(ep, ready) || ready != "READY") {
    // Not started (no octave-cli on PATH) or ended before it was ready.
    Lost(ep);
    close(ep->m_nReply);
    delete ep;
    return nullptr;
  }
  return ep;
}

int engClose(Engine* ep) {
  if (!ep)
    return 1;
  if (Send(ep, "Q")) {
    close(ep->m_nRequest);
    ep->m_bAlive = false;
    Reap(ep, kQuitWait);
  }
  close(ep->m_nReply);
  delete ep;
  return 0;
}

int engEvalString(Engine* ep, const char* string) {
  if (!ep || !string)
    return 1;
  bool ok = false;
  std::string text;
  std::string request = "E";
  request += string;
  const bool answered = Send(ep, request) && TakeResult(ep, ok, text);
  if (ep->m_pOutput && ep->m_nOutput > 0) {
    const size_t room = static_cast<size_t>(ep->m_nOutput) - 1;
    const size_t n = text.size() < room ? text.size() : room;
    std::memcpy(ep->m_pOutput, text.data(), n);
    ep->m_pOutput[n] = '\0';
  }
  return answered && ok ? 0 : 1;
}

int engOutputBuffer(Engine* ep, char* buffer, int buflen) {
  if (!ep)
    return 1;
  ep->m_pOutput = buflen > 0 ? buffer : nullptr;
  ep->m_nOutput = buffer ? buflen : 0;
  return 0;
}

int engPutArray(Engine* ep, const mxArray* mp) { return mp ? Put(ep, mp->m_sName.c_str(), mp) : 1; }

int engPutVariable(Engine* ep, const char* name, const mxArray* mp) { return Put(ep, name, mp); }

mxArray* engGetArray(Engine* ep, const char* name) { return Get(ep, name); }

mxArray* engGetVariable(Engine* ep, const char* name) {
  mxArray* array = Get(ep, name);
  // The variable form hands back an array without a name.
  if (array)
    array->m_sName.clear();
  return array;
}

} // extern "C"
