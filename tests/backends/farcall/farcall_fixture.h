// A real SSH server on the loopback address for the remote-execution tests.
//
// SshServer starts sshd (openssh-server) as a non-daemon child on a free
// high port of 127.0.0.1, with a host key, a user key and a configuration
// generated in a temporary folder of its own, and kills it when it goes.
// The task's default templates run unchanged against it: "ssh" and "scp"
// are found first in the folder's bin/, as wrappers that add the folder's
// client configuration (host alias "morvhost", the user key, a known-hosts
// file that already holds the host key, no questions asked).
#pragma once

#include "foundation/journal_fixture.h"
#include "platform/platform_fixture.h"
#include "support/test_support.h"

#include "morvkit/CProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace morvtest {

// The task's default templates.
inline const std::string kConnectTemplate = "ssh ${RMT_HOST} -x -l ${USER} \"${COMMAND}\"";
inline const std::string kCopyToTemplate = "scp -r ${FILE} ${USER}@${RMT_HOST}:${RMT_DIR}";
inline const std::string kCopyFromTemplate = "scp -r ${USER}@${RMT_HOST}:${RMT_DIR}${FILE} .";

inline std::string UserName() {
  const passwd* pw = getpwuid(getuid());
  return pw ? pw->pw_name : "";
}

class SshServer {
public:
  static constexpr const char* kSshd = "/usr/sbin/sshd";
  static constexpr const char* kHost = "morvhost";

  // Whether everything the server needs is installed (scripts/install-deps
  // installs it); the tests skip otherwise.
  static bool Available() {
    return access(kSshd, X_OK) == 0 && !FindOnPath("ssh").empty() && !FindOnPath("scp").empty() &&
           !FindOnPath("ssh-keygen").empty();
  }

  SshServer() : m_dir(false), m_remote(m_dir.path() / "remote") {
    std::filesystem::create_directories(m_remote);
    // sshd started by root insists on its empty privilege-separation
    // folder, which a service manager would otherwise create.
    if (geteuid() == 0)
      std::filesystem::create_directories("/run/sshd");
    Keys();
    for (int attempt = 0; attempt < 5 && m_pid < 0; ++attempt)
      Start(FreePort());
    if (m_pid < 0)
      throw std::runtime_error("sshd did not start: " + ReadFile(m_dir.file("sshd.log")));
    ClientFiles();
    const char* path = std::getenv("PATH");
    m_path = std::make_unique<EnvVar>("PATH", (m_dir.file("bin") + ":" + (path ? path : "")).c_str());
  }
  ~SshServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status;
      waitpid(m_pid, &status, 0);
    }
  }
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  // A folder on the "remote" side, which the remote commands reach by its
  // absolute path.
  const std::filesystem::path& Remote() const { return m_remote; }

private:
  static void Run(const std::vector<std::string>& args) {
    CRunRequest request;
    request.m_vArgs = args;
    if (!CProcess::Run(request).Succeeded())
      throw std::runtime_error("failed: " + args[0]);
  }

  void Keys() {
    Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", m_dir.file("host_key")});
    Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", m_dir.file("user_key")});
    WriteFile(m_dir.file("authorized_keys"), ReadFile(m_dir.file("user_key.pub")));
    WriteFile(m_dir.file("known_hosts"), std::string(kHost) + " " + ReadFile(m_dir.file("host_key.pub")));
  }

  // A port nobody listens on just now.
  static int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      close(s);
      throw std::runtime_error("no free port");
    }
    close(s);
    return ntohs(addr.sin_port);
  }

  static bool Accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    return ok;
  }

  // Starts sshd on port and waits until it accepts connections; m_pid stays
  // -1 when it ended instead (the port was taken meanwhile).
  void Start(int port) {
    m_port = port;
    const std::string config = m_dir.file("sshd_config");
    WriteFile(config, "Port " + std::to_string(port) +
                          "\n"
                          "ListenAddress 127.0.0.1\n"
                          "HostKey " + m_dir.file("host_key") + "\n"
                          "AuthorizedKeysFile " + m_dir.file("authorized_keys") + "\n"
                          "StrictModes no\n"
                          "UsePAM no\n"
                          "PidFile none\n"
                          "PasswordAuthentication no\n"
                          "KbdInteractiveAuthentication no\n"
                          "PermitRootLogin prohibit-password\n"
                          "Subsystem sftp internal-sftp\n");
    const std::string log = m_dir.file("sshd.log");
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      execl(kSshd, kSshd, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid)
        return;
      if (Accepts(port)) {
        m_pid = pid;
        return;
      }
    }
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
  }

  void ClientFiles() {
    WriteFile(m_dir.file("ssh_config"), std::string("Host ") + kHost +
                                            "\n"
                                            "  HostName 127.0.0.1\n"
                                            "  Port " + std::to_string(m_port) + "\n"
                                            "  HostKeyAlias " + kHost + "\n"
                                            "  IdentityFile " + m_dir.file("user_key") + "\n"
                                            "  IdentitiesOnly yes\n"
                                            "  UserKnownHostsFile " + m_dir.file("known_hosts") + "\n"
                                            "  StrictHostKeyChecking yes\n"
                                            "  BatchMode yes\n"
                                            "  ConnectTimeout 20\n"
                                            "  LogLevel ERROR\n");
    std::filesystem::create_directories(m_dir.path() / "bin");
    for (const char* program : {"ssh", "scp"}) {
      const std::string wrapper = m_dir.file(std::string("bin/") + program);
      WriteFile(wrapper, "#!/bin/sh\nexec " + FindOnPath(program) + " -F '" + m_dir.file("ssh_config") + "' \"$@\"\n");
      std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    }
  }

  TempDir m_dir;
  std::filesystem::path m_remote;
  pid_t m_pid = -1;
  int m_port = 0;
  std::unique_ptr<EnvVar> m_path;
};

// Every remote test: a fresh working directory and a log to read. Tests
// that need the server add it with Server().
class RemoteTest : public ::testing::Test {
protected:
  SshServer& Server() {
    if (!m_server)
      m_server = std::make_unique<SshServer>();
    return *m_server;
  }
  std::string Log() const { return MaskLines(MaskTimes(m_log.text())); }

  WorkDir m_work;
  LogCapture m_log;
  std::unique_ptr<SshServer> m_server;
};

#define MORV_REQUIRE_SSHD()                                                                                   \
  do {                                                                                                       \
    if (!morvtest::SshServer::Available())                                                                   \
      GTEST_SKIP() << "openssh-server or openssh-client is not installed";                                   \
  } while (0)

} // namespace morvtest
