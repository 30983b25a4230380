#include "bounded_read.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <array>

#include "file_descriptor.h"
#include "os_error.h"
#include "read_all.h"
#include "read_limits.h"

namespace orvelle::files {
namespace {

bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

// Kernel file systems whose files are generated on reading. /dev is devtmpfs, which reports
// the tmpfs magic like /tmp does; its entries are devices, which the kind check refuses.
bool is_virtual_file_system(int fd) {
  constexpr unsigned long configfs_magic = 0x62656570;  // not in every linux/magic.h
  constexpr unsigned long fusectl_magic = 0x65735543;
  constexpr std::array<unsigned long, 14> magics = {
      PROC_SUPER_MAGIC, SYSFS_MAGIC,        DEBUGFS_MAGIC,       TRACEFS_MAGIC,
      SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEVPTS_SUPER_MAGIC,
      BPF_FS_MAGIC,     configfs_magic,     PSTOREFS_MAGIC,      EFIVARFS_MAGIC,
      fusectl_magic,    BINFMTFS_MAGIC};
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  const auto magic = static_cast<unsigned long>(info.f_type);
  return std::find(magics.begin(), magics.end(), magic) != magics.end();
}

}  // namespace

Result<std::string> read_bounded(const std::string& path, std::uint64_t limit_bytes) {
  if (has_nul(path)) return Error{std::string(os_error::nul_in_path)};
  // Non-blocking so that opening a FIFO returns at once; regular files do not notice.
  FileDescriptor file = open_retrying(path, O_RDONLY | O_NONBLOCK);
  if (file.get() < 0) return Error{os_error::text(errno)};

  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return Error{os_error::text(errno)};
  // Devices such as /dev/zero never end and a FIFO waits for a writer. Only regular files
  // are read; a directory fails on read with the system's text.
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return Error{os_error::text(EINVAL)};
  }
  if (is_virtual_file_system(file.get())) return Error{std::string(virtual_file_refusal)};
  const auto size_at_open = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
  if (size_at_open > limit_bytes) return Error{too_large_text(limit_bytes)};

  return read_all(read_from(file.get()), limit_bytes, static_cast<std::size_t>(size_at_open));
}

}  // namespace orvelle::files
