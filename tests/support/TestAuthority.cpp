/*
 * Builds a throwaway certificate chain by running openssl three times in a private scratch folder:
 * the self-signed authority, the server's key and request, then the signed certificate. The first
 * failure stores its message in error_, which is what ready() looks at.
 */
#include "support/TestAuthority.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rs::test {
namespace {

// One file for both steps: the authority's extensions and the server certificate's.
constexpr const char* kConfig =
    "[req]\n"
    "distinguished_name = dn\n"
    "prompt = no\n"
    "[dn]\n"
    "CN = ridescene test authority\n"
    "[authority]\n"
    "basicConstraints = critical, CA:TRUE\n"
    "keyUsage = critical, keyCertSign, cRLSign\n"
    "subjectKeyIdentifier = hash\n"
    "[server]\n"
    "basicConstraints = critical, CA:FALSE\n"
    "keyUsage = critical, digitalSignature\n"
    "extendedKeyUsage = serverAuth\n"
    "subjectAltName = IP:127.0.0.1\n";

// With -nodes the keys are written without a passphrase, so openssl has nothing to ask for.
constexpr const char* kNewKey = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

}  // namespace

TestAuthority::TestAuthority() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ridescene-ca-XXXXXX").string();
  // mkdtemp() replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) {
    error_ = "could not make a scratch folder";
    return;
  }
  dir_ = pattern;
  std::ofstream(dir_ / "openssl.cnf") << kConfig;
  const std::string config = " -config openssl.cnf";
  // The && chain stops at the first failure, as signing needs the files of both earlier steps.
  run("req -x509 -extensions authority -days 2 -keyout ca.key -out ca.pem" + config + kNewKey) &&
      run("req -new -subj /CN=127.0.0.1 -keyout server.key -out server.csr" + config + kNewKey) &&
      run("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 2 -days 2 -extfile openssl.cnf "
          "-extensions server -out server.pem");
}

TestAuthority::~TestAuthority() {
  std::error_code ignored;
  // dir_ stays empty when no folder was made, and then nothing is removed.
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

bool TestAuthority::run(const std::string& arguments) {
  // Changing into the folder first lets the arguments use bare file names. Each step overwrites
  // the log, so it holds only the latest command's output.
  const std::string command = "cd '" + dir_.string() + "' && openssl " + arguments + " >openssl.log 2>&1";
  if (std::system(command.c_str()) == 0) return true;
  std::ifstream log(dir_ / "openssl.log");
  std::stringstream text;
  text << log.rdbuf();
  error_ = "openssl " + arguments + ": " + text.str();
  return false;
}

}  // namespace rs::test
