#include "engine/FileUtil.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

namespace engine {

namespace {
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr std::string_view kTmpMark = ".tmp-";
constexpr size_t kTailLength = 6;
constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomNameTail() {
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
  std::string tail(kTailLength, 'X');
  for (char& c : tail) c = kNameChars[random() % kNameChars.size()];
  return tail;
}

// The folder part of `path` ("" for a bare name) and the name after it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The file system's limit on the length of one name in `folder`, in bytes.
size_t NameLimit(const std::string& folder) {
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : 255;
}

// Words for why a file cannot be created in the existing folder `folder`,
// given the errno of the attempt.
std::string WhyNoNewFiles(const std::string& folder, int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return fmt::format("this user may not create files in it ({})", std::strerror(err));
    case EROFS:
      return "it is on a read-only file system";
    case ENOSPC:
    case EDQUOT:
      return fmt::format("its file system is full ({})", std::strerror(err));
    default:
      break;
  }
  // Folders of the kernel's own file systems exist but take no files; the
  // answer they give ("No such file or directory") would only mislead.
  struct Virtual {
    unsigned long magic;
    const char* name;
  };
  static constexpr Virtual kVirtual[] = {{0x9fa0, "proc"},           {0x62656572, "sysfs"},   {0x63677270, "cgroup2"},
                                         {0x27e0eb, "cgroup"},       {0x64626720, "debugfs"}, {0x74726163, "tracefs"},
                                         {0x73636673, "securityfs"}, {0x1cd1, "devpts"}};
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) == 0)
    for (const Virtual& v : kVirtual)
      if (static_cast<unsigned long>(fs.f_type) == v.magic)
        return fmt::format(
            "it is a folder of the kernel's {} file system, which takes no files (creating one says: {})", v.name,
            std::strerror(err));
  return fmt::format("no file can be created in it ({})", std::strerror(err));
}

// Words for why the folder `path` could not be made, from the first part of
// the path that is in the way.
std::string WhyNoFolder(const std::string& path, const std::error_code& ec) {
  std::string sofar;
  size_t at = 0;
  std::string parent = path.empty() || path.front() != '/' ? "." : "/";
  while (at < path.size()) {
    const size_t next = path.find('/', at);
    const std::string part = path.substr(at, next == std::string::npos ? std::string::npos : next - at);
    sofar = path.substr(0, next == std::string::npos ? path.size() : next);
    at = next == std::string::npos ? path.size() : next + 1;
    if (part.empty() || part == ".") continue;
    struct stat st {};
    if (::stat(sofar.c_str(), &st) != 0) {
      const int err = errno;
      if (err == EACCES) return fmt::format("the folder \"{}\" cannot be entered ({})", parent, std::strerror(err));
      if (err == ELOOP) return fmt::format("\"{}\" is a link that leads round in a loop", sofar);
      if (err == ENAMETOOLONG) return "a name in it is longer than the file system allows";
      if (err == ENOENT) {
        // The first part missing could not be made: say why its folder takes no new folders.
        if (::access(parent.c_str(), W_OK) != 0)
          return fmt::format("\"{}\" cannot be made: {}", sofar, WhyNoNewFiles(parent, errno));
        break;
      }
      return fmt::format("\"{}\" cannot be looked at ({})", sofar, std::strerror(err));
    }
    if (!S_ISDIR(st.st_mode)) return fmt::format("\"{}\" is {}, not a folder", sofar, DescribeFileKind(sofar));
    parent = sofar;
  }
  return ec ? ec.message() : "it is " + DescribeFileKind(path) + ", not a folder";
}

// The backups of `path` there, by number ("<path>.corrupt" is 0), with
// whether each is a regular file.
struct Backup {
  uint64_t number;
  std::string name;
  bool regular;
};
std::vector<Backup> ListBackups(const std::string& path) {
  const auto [folder, name] = SplitPath(path);
  const std::string stem = name + ".corrupt";
  std::vector<Backup> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.compare(0, stem.size(), stem) != 0) continue;
    const std::string_view rest = std::string_view(entry).substr(stem.size());
    uint64_t number = 0;
    if (!rest.empty()) {
      // ".N", N without leading zeros and short enough to count.
      if (rest.size() < 2 || rest.size() > 10 || rest[0] != '.' || rest[1] == '0') continue;
      if (rest.substr(1).find_first_not_of("0123456789") != std::string_view::npos) continue;
      for (char c : rest.substr(1)) number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    struct stat st {};
    const std::string full = folder + entry;
    found.push_back({number, full, ::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)});
  }
  std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) { return a.number < b.number; });
  return found;
}
}  // namespace

std::string TemporaryNamePrefix(const std::string& path) {
  auto [folder, name] = SplitPath(path);
  const size_t limit = NameLimit(folder);
  const size_t room = limit > kTmpMark.size() + kTailLength ? limit - kTmpMark.size() - kTailLength : 1;
  if (name.size() > room) {
    // Cut at the start of a character, so the temporary name stays UTF-8.
    size_t cut = room;
    while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return folder + name + std::string(kTmpMark);
}

int RemoveStaleTemporaries(const std::string& path) {
  const auto [folder, prefix] = SplitPath(TemporaryNamePrefix(path));
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() != prefix.size() + kTailLength || entry.compare(0, prefix.size(), prefix) != 0) continue;
    if (entry.find_first_not_of(kNameChars, prefix.size()) != std::string::npos) continue;
    const std::string full = folder + entry;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0) ++removed;
  }
  return removed;
}

bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
  // Non-blocking open, so a FIFO in place of a file does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return false;
  }
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    errno = EFBIG;
    return false;
  }
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (static_cast<size_t>(n) > maxBytes - text.size()) {
      ::close(fd);
      errno = EFBIG;
      return false;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(text);
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* why) {
  std::string tmp;
  auto fail = [&](const char* what) {
    if (why) *why = std::string(what) + " " + tmp + ": " + std::strerror(errno);
    return false;
  };
  // Created exclusively under a fresh random name, so a planted link or file
  // is never reused. The kernel applies the umask to the 0666 asked for.
  const std::string prefix = TemporaryNamePrefix(path);
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = prefix + RandomNameTail();
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create");
  if (!WriteAll(fd, bytes)) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot flush");
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    if (why) *why = "cannot replace " + path + ": " + std::strerror(errno);
    return false;
  }
  // Make the rename itself durable.
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool EnsureDirectory(const std::string& path, std::string* why) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  std::error_code statError;
  if (std::filesystem::is_directory(path, statError)) return true;
  if (why) *why = WhyNoFolder(path, ec ? ec : statError);
  return false;
}

bool CanCreateFilesIn(const std::string& folder, std::string* why) {
  if (!EnsureDirectory(folder, why)) return false;
  std::string probe = folder + "/.write-test-XXXXXX";
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = WhyNoNewFiles(folder, errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

FileKind KindOfFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return FileKind::DanglingLink;
    return S_ISREG(target.st_mode) ? FileKind::LinkToRegular : FileKind::Other;
  }
  return FileKind::Other;
}

std::string DescribeFileKind(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  auto of = [](mode_t m) -> std::string {
    if (S_ISREG(m)) return "a file";
    if (S_ISDIR(m)) return "a directory";
    if (S_ISFIFO(m)) return "a FIFO";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    return "something that is not a file";
  };
  if (!S_ISLNK(st.st_mode)) return of(st.st_mode);
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return "a link to nothing";
  return "a link to " + of(target.st_mode);
}

bool KeepBackup(const std::string& path, std::string_view bytes, std::string& keptAs, std::string* why) {
  const std::vector<Backup> before = ListBackups(path);
  uint64_t number = before.empty() ? 0 : before.back().number + 1;
  for (int attempt = 0; attempt < 100; ++attempt, ++number) {
    const std::string name = number == 0 ? path + ".corrupt" : path + ".corrupt." + std::to_string(number);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (why) *why = "cannot create " + name + ": " + std::strerror(errno);
      return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    std::string back;
    if (!written || !ReadWholeFile(name, back) || back != bytes) {
      if (why) *why = "cannot write " + name + ": " + std::strerror(written ? EIO : saved);
      ::unlink(name.c_str());
      return false;
    }
    keptAs = name;
    // The oldest backups make room; anything else under a backup's name is not ours to remove.
    std::vector<Backup> now = ListBackups(path);
    std::erase_if(now, [](const Backup& b) { return !b.regular; });
    for (size_t i = 0; i + kBackupsKept < now.size(); ++i) ::unlink(now[i].name.c_str());
    return true;
  }
  if (why) *why = fmt::format("every backup name of {} up to .corrupt.{} is taken", path, number - 1);
  return false;
}

bool IsSafeRelativePath(std::string_view p) {
  // A zero byte is refused because C path calls stop there and would see a shorter path than the
  // one checked.
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (start <= p.size()) {
    const size_t slash = p.find('/', start);
    const std::string_view seg =
        p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // The segments of a/b are a and b; a//b and a/ each give an empty one and fail, and ../a fails
    // on its first. A single dot or a name like ..a passes.
    if (seg.empty() || seg == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace engine
