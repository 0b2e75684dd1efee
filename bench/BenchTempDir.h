// A fresh folder of the benchmarks' own under the temporary folder, removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

class BenchTempDir {
 public:
  BenchTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ridescene-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~BenchTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchTempDir(const BenchTempDir&) = delete;
  BenchTempDir& operator=(const BenchTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
