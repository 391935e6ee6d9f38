// qxhost: runs the module in the stand-in host.
//
//   qxhost [options] [document.pdo]
//
// With no document and no session it plays the bundled demo session on
// the bundled sample document.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "com/registry.h"
#include "HostProgram.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: qxhost [options] [document.pdo]\n"
         "  --module <path>    the module to load (default: the module of this build)\n"
         "  --hive <path>      the registry hive file (default: $QXHOST_HIVE, else the user's\n"
         "                     configuration folder)\n"
         "  --session <file>   play a session script ('-': standard input)\n"
         "  --source-dir <dir> where the bundled demo is found (default: $QX_SOURCE_DIR, else\n"
         "                     the source tree of this build)\n"
         "  --journal          print the host calls as they are made\n"
         "  --fault <Interface::Method>:<n>:<hresult>\n"
         "                     make the n-th call of a host method fail, from the start on\n"
         "  --help             this text and the session commands\n"
         "The installation folder is $QOR_INSTALL, else the one of this build (it holds\n"
         "the analysis engine's message files).\n"
         "With a document and no session, commands are read from standard input.\n"
         "With neither, the bundled demo session is played on the bundled sample.\n\n"
      << qxhost::HostProgram::Help();
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
  qxhost::Options options;
  options.modulePath = QXHOST_MODULE_PATH;
  if (std::string m = Env("QXHOST_MODULE"); !m.empty()) options.modulePath = m;
  options.hivePath = Env("QXHOST_HIVE");
  std::string sourceDir = Env("QX_SOURCE_DIR");
  if (sourceDir.empty()) sourceDir = QXHOST_SOURCE_DIR;
  std::string session;
  std::string document;
  bool sawArguments = argc > 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::cerr << "qxhost: " << a << " needs a value\n";
        std::exit(2);
      }
      into = argv[++i];
    };
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    } else if (a == "--module") {
      value(options.modulePath);
    } else if (a == "--hive") {
      value(options.hivePath);
    } else if (a == "--session") {
      value(session);
    } else if (a == "--source-dir") {
      value(sourceDir);
    } else if (a == "--fault") {
      std::string faultArg;
      value(faultArg);
      size_t second = faultArg.rfind(':');
      size_t first = second == std::string::npos || second == 0 ? std::string::npos : faultArg.rfind(':', second - 1);
      char* end = nullptr;
      long nth = first == std::string::npos ? 0 : std::strtol(faultArg.c_str() + first + 1, &end, 10);
      long hr = second == std::string::npos ? 0 : std::strtol(faultArg.c_str() + second + 1, &end, 0);
      if (first == std::string::npos || nth < 1 || !end || *end) {
        std::cerr << "qxhost: --fault needs <Interface::Method>:<n>:<hresult>\n";
        return 2;
      }
      options.faults.push_back({faultArg.substr(0, first), static_cast<int>(nth), static_cast<HRESULT>(hr)});
    } else if (a == "--journal") {
      options.journal = true;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "qxhost: unknown option " << a << "\n";
      Usage(std::cerr);
      return 2;
    } else if (document.empty()) {
      document = a;
    } else {
      std::cerr << "qxhost: one document only\n";
      return 2;
    }
  }
  if (options.hivePath.empty()) options.hivePath = qx::DefaultRegistryFile();
  // The module finds the engine's message files in the installation folder.
  if (Env("QOR_INSTALL").empty()) ::setenv("QOR_INSTALL", QXHOST_INSTALL_DIR, 1);
  if (!sawArguments || (document.empty() && session.empty())) {
    document = sourceDir + "/examples/sample.pdo";
    session = sourceDir + "/examples/demo.session";
  }

  qxhost::HostProgram program(options, std::cout);
  if (!program.Start()) return 1;
  if (!document.empty() && !program.Execute("open " + document)) return 1;
  int failures = 0;
  if (session == "-" || session.empty()) {
    failures = program.Play(std::cin);
  } else {
    std::ifstream in(session);
    if (!in) {
      std::cout << "error: the session cannot be read: " << session << '\n';
      return 1;
    }
    size_t slash = session.find_last_of('/');
    failures = program.Play(in, slash == std::string::npos ? std::string() : session.substr(0, slash));
  }
  program.Stop();
  return failures == 0 ? 0 : 1;
}
