// Writing a file the game reports as written (a screenshot, a settings file): either the
// whole new content is in place, or the old file is untouched and the error says why.
// A full disk, a quota, a read-only folder or a target that is not a regular file all
// fail here instead of leaving a cut-off file behind an "ok".
#pragma once

#include <string>
#include <string_view>

namespace bw {

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it
// over `path`. False with `error` naming the path and the reason; nothing is left
// behind then.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace bw
