// A scratch directory for one test, removed with everything in it afterwards.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct TempDir {
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "busway-store-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    if (made) path = made;
  }
  ~TempDir() {
    std::error_code ec;
    // Restore access first: some tests lock directories (a parent before its children).
    ::chmod(path.c_str(), 0700);
    for (auto& e : std::filesystem::recursive_directory_iterator(path, ec))
      ::chmod(e.path().c_str(), 0700);
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
  std::string path;
};

inline std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}
