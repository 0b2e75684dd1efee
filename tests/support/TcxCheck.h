// Test helper: a training file checked against the format's schema with xmllint, and read back with libxml2.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rs::test {

/// The copy of the TCX schema in the tests' data.
std::filesystem::path tcxSchema();
/// Runs `xmllint --noout --schema` on `file`: empty when it validates, else xmllint's report.
std::string schemaProblems(const std::filesystem::path& file);

/// A training file read back.
class TcxDocument {
 public:
  /// Parses `file`; `valid()` is false when it is not well-formed XML.
  explicit TcxDocument(const std::filesystem::path& file);
  ~TcxDocument();
  TcxDocument(const TcxDocument&) = delete;
  TcxDocument& operator=(const TcxDocument&) = delete;

  bool valid() const { return doc_ != nullptr; }
  /// The texts of the nodes at `xpath`, with the prefixes t (the format) and x (its activity extension).
  std::vector<std::string> all(const std::string& xpath) const;
  /// The text of the first node at `xpath`; empty when there is none.
  std::string first(const std::string& xpath) const;

 private:
  void* doc_ = nullptr;
};

}  // namespace rs::test
