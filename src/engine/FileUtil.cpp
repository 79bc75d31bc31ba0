/*
 * Reads whole files, replaces files in one step, keeps numbered backups and classifies paths,
 * mostly through direct POSIX calls. Both writers push their bytes through one loop and flush them
 * before they report success; the backup writer also reads its file back with the same reader that
 * callers use. Nothing is kept between calls. Failed reads and writes come back as false, with a
 * text in the optional error string where a function takes one.
 */
#include "engine/FileUtil.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
// write may take fewer bytes than asked, so the loop resumes at the first unwritten one. On
// failure errno is left as write set it, and callers build their messages from it.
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
}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) {
  // Non-blocking open, so a FIFO in place of a file does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The type is checked on the open descriptor rather than on the path, so the file tested is the
  // file read even if the path changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return false;
  }
  std::string text;
  // The size is a hint for one allocation; the loop reads until end of file, so a file that grows
  // or reports size 0 is still read whole.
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
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(text);
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  std::string tmp = path + ".tmp-XXXXXX";
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + tmp + ": " + std::strerror(errno);
    return false;
  };
  // mkstemp creates the name exclusively: a planted link or file is never reused.
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create");
  ::fchmod(fd, 0644);
  if (!WriteAll(fd, bytes)) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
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
    if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
    return false;
  }
  // Make the rename itself durable.
  const std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare name such as save.json has an empty parent, so the current directory is flushed.
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool EnsureDirectory(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec && !std::filesystem::is_directory(path)) {
    if (error) *error = ec.message();
    return false;
  }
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

bool KeepBackup(const std::string& path, std::string_view bytes, std::string& keptAs, std::string* error) {
  constexpr int kMaxBackups = 1000;
  for (int n = 0; n < kMaxBackups; ++n) {
    const std::string name = n == 0 ? path + ".corrupt" : path + ".corrupt." + std::to_string(n);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // A taken name moves on to the next number: with x.corrupt and x.corrupt.1 present, n
      // reaches 2 and the backup is x.corrupt.2.
      if (errno == EEXIST) continue;
      if (error) *error = "cannot create " + name + ": " + std::strerror(errno);
      return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    std::string back;
    // A mismatch after a good write has no errno of its own and is reported as EIO.
    if (!written || !ReadWholeFile(name, back) || back != bytes) {
      if (error) *error = "cannot write " + name + ": " + std::strerror(written ? EIO : saved);
      ::unlink(name.c_str());
      return false;
    }
    keptAs = name;
    return true;
  }
  if (error) *error = fmt::format("{} backups of {} exist already", kMaxBackups, path);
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
