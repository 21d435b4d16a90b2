/*
 * Runs a suite program end to end in a child process and records what it leaves. RunProgram
 * creates a TempDir with a work subdirectory, writes the given files there with a fixed time and
 * the standard input beside it, and forks. The child (RunChild) sends its three streams to files
 * in the root, changes into work and execs the program. The parent waits with a timeout and then
 * reads the streams and the work tree before the TempDir is removed. ExpectProgramCase turns a
 * ProgramCase into such a run and reports each difference; RunOnTerminal runs a program on a
 * pseudo-terminal instead.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace suite_test {
namespace {

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const fs::path& path, const std::string& bytes) {
  // Creating the parent directories first lets a name such as "SUB/A.TXT" make its folder.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Given files all carry the same modification time, so programs that record file times
// write the same bytes on every run.
void SetFixedTime(const fs::path& path) {
  // Sets both the access time and the modification time; a failure is ignored.
  const struct timespec times[2] = {{kGivenFileTime, 0}, {kGivenFileTime, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

Files ReadTree(const fs::path& root) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // Keys are relative paths with forward slashes, matching the Files keys that tests give;
      // only regular files are collected, so empty directories leave no entry.
      files[fs::relative(entry.path(), root).generic_string()] = ReadWholeFile(entry.path());
    }
  }
  return files;
}


[[noreturn]] void RunChild(const RunRequest& request, const fs::path& work, const fs::path& io) {
  const int in = open((io / "stdin").c_str(), O_RDONLY);
  const int out = open((io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open((io / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Every failed setup step exits with 127, the same status a failed exec gives.
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
      chdir(work.c_str()) != 0) {
    _exit(127);
  }
  if (request.file_size_limit > 0) {
    // The soft and hard limits are equal, so the program cannot raise its limit.
    const rlimit limit{static_cast<rlim_t>(request.file_size_limit), static_cast<rlim_t>(request.file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  // The group is changed before the user, because once the user is no longer root the process can
  // no longer change its group.
  if (request.unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(127);
  const std::string program =
      request.program.front() == '/' ? request.program : std::string(SUITE_BIN_DIR) + "/" + request.program;
  std::vector<std::string> args{program};
  args.insert(args.end(), request.args.begin(), request.args.end());
  Environment variables{{"PATH", "/usr/bin:/bin"}, {"TZ", "UTC"}, {"VPC_DISPLAY", "headless"}};
  // The request's variables replace the defaults of the same name; the map also puts them in
  // sorted order.
  for (const auto& [name, value] : request.env) variables[name] = value;
  std::vector<std::string> env;
  for (const auto& [name, value] : variables) env.push_back(name + "=" + value);

  std::vector<char*> argv, envp;
  // These pointers point into `args` and `env`, which stay alive until execve.
  for (auto& arg : args) argv.push_back(arg.data());
  for (auto& var : env) envp.push_back(var.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

int WaitWithTimeout(pid_t child, int timeout_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int wait_status = 0;
  // Polls every 2 ms; once the deadline passes the child is killed and reaped, so a run killed
  // this way reports 128 + 9 = 137.
  while (waitpid(child, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      ADD_FAILURE() << "program ran longer than " << timeout_seconds << " s and was killed";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  return 128 + WTERMSIG(wait_status);
}

// An unprivileged run's user must reach the work directory and its own output files,
// and owns what was given, as a user owns the files in their directory. The directory
// above is also theirs to read, as a user's home usually is: a name a program expands to
// a full DOS path in upper case is found again by reading each directory on the way.
void GiveToNobody(const fs::path& root, const fs::path& work) {
  // Others gain read and search access on the root, so the unprivileged user can list the
  // directories on the way to work.
  fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  if (chown(work.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
  }
}

std::string WithWorkDir(std::string text, const fs::path& work) {
  std::string upper = work.string();
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const auto& [mark, path] : {std::pair{kWorkDir, work.string()}, std::pair{kUpperWorkDir, upper}}) {
    // The search resumes after the inserted path, so a mark that appears inside the path is not
    // expanded again; "{WORK}" cannot match inside "{WORK_UPPER}", so the order of the two is
    // safe.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + path.size())) {
      text.replace(at, mark.size(), path);
    }
  }
  return text;
}

// Shows bytes that are not printable so that a failing comparison is readable.
std::string Visible(const std::string& bytes) {
  // Very long outputs show only their size; otherwise a newline is shown as "\n" followed by a
  // real line break, and a byte such as 1Bh is shown as "\x1B".
  if (bytes.size() > 2000) return "<" + std::to_string(bytes.size()) + " bytes>";
  std::string shown;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      shown += "\\n\n";
    } else if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "suite-run-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of the pattern in place, which is why the string is copied into
  // path_ only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error code keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ignored);
}

RunResult RunProgram(const RunRequest& request) {
  TempDir root;
  // The canonical path is the one the program sees as its current directory, so the {WORK}
  // substitutions match what it prints.
  const fs::path work = fs::canonical(root.path()) / "work";
  fs::create_directory(work);
  // Substitution works on a copy, so the caller's request is unchanged, and the child is given
  // this copy.
  RunRequest run = request;
  for (auto& arg : run.args) arg = WithWorkDir(arg, work);
  for (auto& [name, value] : run.env) value = WithWorkDir(value, work);
  for (const auto& [name, bytes] : request.files) {
    WriteWholeFile(work / name, bytes);
    SetFixedTime(work / name);
  }
  // Standard input lives in the root rather than in work, so it never appears among the result
  // files.
  WriteWholeFile(root.path() / "stdin", request.input);
  if (request.unprivileged && geteuid() == 0) GiveToNobody(root.path(), work);
  // Runs after the files are given their fixed time and ownership, so anything prepare changes
  // stays as it left it.
  if (request.prepare) request.prepare(work.string());

  // Flushing before fork keeps buffered output from being written once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) RunChild(run, work, root.path());
  RunResult result;
  result.status = WaitWithTimeout(child, request.timeout_seconds);
  // The streams and the tree are read before `root` goes out of scope and is removed.
  result.out = ReadWholeFile(root.path() / "stdout");
  result.err = ReadWholeFile(root.path() / "stderr");
  result.files = ReadTree(work);
  result.work = work.string();
  return result;
}

std::string RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                          const Files& files, const Environment& env) {
  TempDir root;
  for (const auto& [name, bytes] : files) WriteWholeFile(root.path() / name, bytes);
  // Unlike RunProgram, this run adds no VPC_DISPLAY variable and has no timeout, and the files go
  // straight into the root, which is also the current directory.
  const std::string path = program.front() == '/' ? program : std::string(SUITE_BIN_DIR) + "/" + program;
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  Environment variables{{"PATH", "/usr/bin:/bin"}, {"TZ", "UTC"}};
  for (const auto& [name, value] : env) variables[name] = value;
  std::vector<std::string> settings;
  for (const auto& [name, value] : variables) settings.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (auto& word : words) argv.push_back(word.data());
  for (auto& setting : settings) envp.push_back(setting.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  std::fflush(nullptr);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(root.path().c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  std::string out;
  char buffer[4096];
  // Reads until the terminal gives end of file or an error, which happens once the child and its
  // descendants have closed the terminal.
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  // The exit status is collected only to reap the child; the caller gets nothing but the bytes.
  waitpid(child, &status, 0);
  close(master);
  return out;
}

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

void ExpectProgramCase(const std::string& program, const ProgramCase& c) {
  // The braces fill RunRequest in member order: program, args, files from `given`, env, input; the
  // timeout and the other fields keep their defaults.
  const RunResult result = RunProgram({program, c.args, c.given, c.env, c.input});
  if (c.check_out) {
    c.check_out(result.out);
  } else {
    // Marks in the expected output are replaced with the run's own work path; standard error is
    // compared with no substitution.
    EXPECT_EQ(Visible(result.out), Visible(WithWorkDir(c.out, result.work)))
        << "standard output of " << program;
  }
  EXPECT_EQ(result.status, c.status) << "exit status of " << program;
  EXPECT_EQ(Visible(result.err), Visible(c.err)) << "standard error of " << program;

  // For example, given {A.TXT} and made {B.TXT}: the directory must hold A.TXT unchanged and
  // B.TXT, and nothing else, so a missing, different or extra file is each a separate failure.
  Files expected = c.given;
  for (const auto& [name, bytes] : c.made) expected[name] = bytes;
  for (const auto& [name, bytes] : expected) {
    const auto found = result.files.find(name);
    if (found == result.files.end()) {
      ADD_FAILURE() << "file " << name << " is missing";
    } else if (found->second != bytes) {
      ADD_FAILURE() << "file " << name << " differs: " << Visible(found->second) << "\nexpected "
                    << Visible(bytes);
    }
  }
  for (const auto& [name, bytes] : result.files) {
    if (!expected.count(name)) ADD_FAILURE() << "unexpected file " << name << " was left";
  }
}

}  // namespace suite_test
