// qxhost: runs the module in the stand-in host.
//
//   qxhost [options] [document.pdo]
//
// With no document and no session it plays the bundled demo session on
// the bundled sample document.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "afx/linereader.h"
#include "com/registry.h"
#include "HostProgram.h"
#include "hostimpl/journal.h"

namespace {

// The stream is a parameter because --help writes to standard output, while an unknown option
// writes the same text to standard error.
void Usage(std::ostream& out) {
  out << "usage: qxhost [options] [document.pdo]\n"
         "  --module <path>    the module to load (default: $QXHOST_MODULE, else the module\n"
         "                     of this build)\n"
         "  --hive <path>      the registry hive file (default: $QXHOST_HIVE, else the user's\n"
         "                     configuration folder)\n"
         "  --session <file>   play a session script ('-': standard input)\n"
         "  --source-dir <dir> where the bundled demo is found (default: $QX_SOURCE_DIR, else\n"
         "                     the source tree of this build)\n"
         "  --journal          print the host calls as they are made\n"
         "  --fault <Interface::Method>:<n>:<hresult>\n"
         "                     make the n-th call of a host method fail, from the start on\n"
         "                     (a name no host method has is refused)\n"
         "  --help             this text and the session commands\n"
         "The installation folder is $QOR_INSTALL, else the one of this build (it holds\n"
         "the analysis engine's message files and the default tolerance library,\n"
         "Program/ZurEru/tl_standard.xml, which the library window's Save replaces on\n"
         "Yes while the library has no file of its own).\n"
         "With a document and no session, commands are read from standard input.\n"
         "A session file stops at its first failing line; read from standard input,\n"
         "a failing line is reported and the next one read. Either way a failed line\n"
         "ends qxhost with status 1.\n"
         "With neither, the bundled demo session is played on the bundled sample,\n"
         "and nothing is read from standard input: to start with nothing open, give\n"
         "--session - (or a session file).\n"
         "Every argument and named file is checked before the module starts, and a\n"
         "named file is read as the module starts (the module, the hive) or the\n"
         "session begins (the document): a bad one (missing, unreadable, or no module,\n"
         "hive or process document) ends qxhost with status 2 and the reason.\n\n"
      << qxhost::HostProgram::Help();
}

// A variable set to nothing counts as unset, so callers need only one empty test before falling
// back to a default.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}

// Why a file named on the command line cannot be read, or empty when it can.
std::string Unreadable(const std::string& path) {
  // The error_code overload reports trouble through the status instead of throwing. Links are
  // followed, so a link to a folder is refused as a folder.
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return "no such file";
  if (std::filesystem::is_directory(status)) return "a folder, not a file";
  if (::access(path.c_str(), R_OK) != 0) return "not readable";
  return {};
}

// Ends the process with status 2, the status for bad arguments and bad named files. It is called
// only before the HostProgram exists, so there is nothing to stop first.
[[noreturn]] void Refuse(const std::string& message) {
  std::cerr << "qxhost: " << message << '\n';
  std::exit(2);
}

void RequireReadable(const std::string& what, const std::string& path) {
  if (std::string why = Unreadable(path); !why.empty()) Refuse(what + " cannot be read: " + path + " (" + why + ")");
}

}  // namespace

int main(int argc, char** argv) {
  qxhost::Options options;
  // Settings are layered: the build's default first, then the environment, then the command line,
  // with the later one winning.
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
    // Takes the next argument whatever it looks like, which is what lets "--session -" through.
    // Advancing i here keeps the loop from reading the value again as an option or a document.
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
      if (std::error_code error; !std::filesystem::is_directory(sourceDir, error))
        Refuse("the source folder is not a folder: " + sourceDir);
    } else if (a == "--fault") {
      std::string faultArg;
      value(faultArg);
      // Split from the right, because the method name itself contains colons. "I::M:3:E" has its
      // last colon at 6 and the one before at 4, giving "I::M", "3" and "E". The test for second
      // == 0 keeps second - 1 from wrapping around.
      size_t second = faultArg.rfind(':');
      size_t first = second == std::string::npos || second == 0 ? std::string::npos : faultArg.rfind(':', second - 1);
      qxhost::Options::Fault fault{};
      if (first == std::string::npos || first == 0 ||
          !qxhost::Options::Fault::Read(faultArg.substr(0, first), faultArg.substr(first + 1, second - first - 1),
                                        faultArg.substr(second + 1), fault))
        Refuse("--fault needs <Interface::Method>:<n>:<hresult>");
      // Checked here so that a misspelt method is refused at once, rather than leaving a fault
      // that no call would ever trigger.
      if (!qx::host::Journal::Offers(fault.method))
        Refuse("--fault: no host method " + fault.method + " takes a fault (qxhost --help: fault)");
      options.faults.push_back(std::move(fault));
    } else if (a == "--journal") {
      // Anything else starting with a dash is taken for an option, so a document with such a name
      // has to be given with a folder in front, as in "./-a.pdo".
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
  // The default is worked out only when neither the environment nor --hive gave a path.
  if (options.hivePath.empty()) options.hivePath = qx::DefaultRegistryFile();
  // The module finds the engine's message files in the installation folder.
  if (Env("QOR_INSTALL").empty()) ::setenv("QOR_INSTALL", QXHOST_INSTALL_DIR, 1);
  // Options alone do not prevent the demo: "qxhost --journal" still plays it, with the journal on.
  // Giving either a document or a session does.
  if (!sawArguments || (document.empty() && session.empty())) {
    document = sourceDir + "/examples/sample.pdo";
    session = sourceDir + "/examples/demo.session";
    // The demo runs the GD&T analysis, which the menus offer only then (as
    // scripts/demo does, a setting of the user's own is kept).
    if (Env("ZURERU_ANALYZE_GDT").empty()) ::setenv("ZURERU_ANALYZE_GDT", "on", 1);
  }
  // Everything named is checked before the module starts.
  RequireReadable("the module", options.modulePath);
  // A hive that does not exist yet is accepted; only one that is there has to be readable.
  if (std::error_code error; std::filesystem::exists(options.hivePath, error))
    RequireReadable("the registry hive", options.hivePath);
  if (!document.empty()) RequireReadable("the document", document);
  // "-" stands for standard input, so there is no file to check.
  if (!session.empty() && session != "-") RequireReadable("the session", session);

  qxhost::HostProgram program(options, std::cout);
  // What Start refuses is what was named: the module or the hive.
  if (!program.Start()) return 2;
  // Each command survives memory running out; what lies between them
  // (reading the session) does not, but the run then ends saying so, with
  // what it printed.
  try {
    // The document is opened through the same command a session would use, hence the quoting of
    // its path. If that fails the run ends with status 2, before any session line is read.
    if (!document.empty() && !program.Execute("open " + qx::afx::LineReader::Quote(document))) return 2;
    int failures = 0;
    // An empty session can only mean that a document was named, since the demo fills in both.
    // Lines from standard input go on after a failure, whereas a session file stops at its first.
    if (session == "-" || session.empty()) {
      failures = program.Play(std::cin, std::string(), qxhost::HostProgram::AfterFailure::kGoOn);
    } else {
      // The earlier check does not guarantee this open, as the file may have changed since. The
      // program is already running by now, so it is stopped before returning.
      std::ifstream in(session);
      if (!in) {
        std::cerr << "qxhost: the session cannot be read: " << session << '\n';
        program.Stop();
        return 2;
      }
      // The session's folder goes along with its lines: "a/b.session" gives "a", and a bare
      // "b.session" gives an empty string.
      size_t slash = session.find_last_of('/');
      failures = program.Play(in, slash == std::string::npos ? std::string() : session.substr(0, slash),
                              qxhost::HostProgram::AfterFailure::kStop);
    }
    program.Stop();
    // Failed lines give status 1, which keeps them apart from the 2 of a bad argument or file.
    return failures == 0 ? 0 : 1;
  } catch (const std::bad_alloc&) {
    // _Exit runs no destructors and need not flush any stream, so what was printed so far has to
    // be flushed by hand first.
    std::cout.flush();
    std::cerr << "qxhost: out of memory" << std::endl;
    // Closing the views asks questions, which takes memory too.
    std::_Exit(1);
  }
}
