// Opening files the game is given (content, --ads, --remote-config file:, the files in
// the data directory) so that none can block or abort it: a directory, a FIFO, a socket
// or a device is refused (opened without blocking, checked before a byte is read), as
// is a file larger than the caller accepts; a read that stalls gives up after a while.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/core/JsonInput.h"

namespace bw {

// Whole files only: the largest file any caller reads (content scenes are about 2 MB).
inline constexpr size_t kMaxOutsideFileBytes = 64u << 20;

// The whole of the regular file at `path`. False with `error` ("<path>: is a directory")
// when it cannot be opened, is not a regular file, is larger than `maxBytes` or cannot be
// read within `timeoutSeconds`.
bool ReadRegularFile(const std::string& path, std::string* bytes, std::string* error,
                     size_t maxBytes = kMaxOutsideFileBytes, double timeoutSeconds = 10);

// ReadRegularFile, then ParseJson; every error starts with the path.
bool ReadJsonFile(const std::string& path, nlohmann::json* out, std::string* error, const JsonSyntax& syntax = {},
                  size_t maxBytes = kMaxOutsideFileBytes);

}  // namespace bw
