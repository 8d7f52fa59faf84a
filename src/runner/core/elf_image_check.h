#pragma once

// Before the application library is handed to the system's loader: an ELF
// file cut short (a broken download or copy) is mapped as far as its
// headers say, and touching a page past its end kills the process with a
// bus error instead of a message. Its headers are read here first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ov::runner {

// Reads `length` bytes at `offset` of the file into `out`; false when the
// file does not hold them.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t length, unsigned char* out)>;

// Why a file of `fileSize` bytes, read through `read`, cannot be loaded
// whole: its ELF header, its program header table or a segment that table
// names ends past the file's end. None when all of them lie inside, and for
// a file that is not ELF at all, which the loader itself refuses with its
// own words. The text is UTF-8, for the runner's one line.
std::optional<std::string> elfLayoutProblem(const ReadAt& read, std::uint64_t fileSize);

// The same for the file at `path` (UTF-8); none when it cannot be opened,
// which the loader then reports.
std::optional<std::string> elfFileProblem(const std::string& path);

} // namespace ov::runner
