// Test helper: a certificate authority of its own and a server certificate it signed for 127.0.0.1, made with the
// openssl command line in a scratch folder for the life of the object.
#pragma once

#include <filesystem>
#include <string>

namespace rs::test {

class TestAuthority {
 public:
  /// Makes the authority and the server certificate (a few tens of milliseconds).
  TestAuthority();
  /// Removes the scratch folder with every file in it.
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  /// True when every file was made.
  bool ready() const { return error_.empty(); }
  /// What openssl said when a step failed; empty when ready.
  const std::string& error() const { return error_; }

  /// The authority's certificate (PEM): the bundle a client must trust.
  std::string caFile() const { return (dir_ / "ca.pem").string(); }
  /// The server's certificate (PEM, for IP address 127.0.0.1) and its private key.
  std::string certFile() const { return (dir_ / "server.pem").string(); }
  std::string keyFile() const { return (dir_ / "server.key").string(); }

 private:
  bool run(const std::string& arguments);

  std::filesystem::path dir_;
  std::string error_;
};

}  // namespace rs::test
