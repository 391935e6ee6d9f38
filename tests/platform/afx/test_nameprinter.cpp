#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "afx_fixture.h"
#include "afx/commandnames.h"
#include "afx/linereader.h"
#include "afx/nameprinter.h"
#include "afx/useragent.h"
#include "afx/wm.h"

namespace test_nameprinter {

namespace {

using qx::afx::Agent;
using qx::afx::LineReader;
using qx::afx::NamePrinter;
using qx::afx::ShownEvent;
using qx::afx::ShownKind;
using qx::afx::UserAgent;

constexpr const char* kHere = "/w/cwd";

// Names built around what a line reads otherwise: each mark alone, before,
// after and inside a name, and names that begin another.
std::vector<std::string> GeneratedNames(bool slash) {
  std::vector<std::string> marks = {"#", "\"", ";", " ", "\t", "\n", "\r", "\\", "\\\\", "\\\"", "\xc3\xbc", "(2) ", "'"};
  if (slash) marks.push_back("/");
  std::vector<std::string> names = {"Bolt", "Bolt #2", "Bolt #2.pdo", "Bolt.pdo", "cancel", "(2)", "(x) y",
                                    "a\\/b", "D\xc3\xbc" "se \xc3\x98" "5"};
  for (const std::string& m : marks) {
    names.push_back(m + "n");
    names.push_back("n" + m);
    names.push_back("n" + m + "m");
    names.push_back(m + "n" + m);
  }
  return names;
}

// Where the files named lie: in the current folder and below it, in a
// folder whose path holds the current folder's, and in one that begins
// with its name.
const char* const kFolders[] = {"/w/cwd/", "/w/cwd/sub/", "/w/var/w/cwd/", "/w/cwd2/", "/"};

// A printed file name as read from the current folder.
std::string FromHere(const std::string& name) {
  return !name.empty() && name.front() == '/' ? name : std::string(kHere) + "/" + name;
}

// Word i of a line as the line reader reads it.
std::optional<std::string> WordOf(const std::string& line, std::size_t i) {
  LineReader read;
  if (!read.Read(line) || i >= read.Count()) return std::nullopt;
  return read[i].text;
}

// A text printed as it stands on a line, its escapes taken off as a
// quoted word's are.
std::optional<std::string> Unescaped(const std::optional<std::string>& printed) {
  if (!printed) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < printed->size(); ++i) {
    const char c = (*printed)[i];
    if (c != '\\' || i + 1 == printed->size()) {
      text += c;
      continue;
    }
    const char next = (*printed)[++i];
    text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return text;
}

// A printed file or printer name typed back as the answer to a dialog.
std::optional<std::string> AnsweredFile(const std::string& word, bool print) {
  Agent().DropAnswers();
  if (!Agent().Command((print ? "answer print " : "answer file ") + word)) return std::nullopt;
  std::string answered;
  const bool given = print ? Agent().PrintDialog(0, answered) : Agent().FileDialog(false, "", "", "", 0, answered);
  return given ? std::optional<std::string>(answered) : std::nullopt;
}

// The text after `before` up to `after` at the end of a line.
std::optional<std::string> Between(const std::optional<std::string>& text, const std::string& before,
                                   const std::string& after) {
  if (!text || text->size() < before.size() + after.size() || text->compare(0, before.size(), before) != 0 ||
      text->compare(text->size() - after.size(), after.size(), after) != 0)
    return std::nullopt;
  return text->substr(before.size(), text->size() - before.size() - after.size());
}

// A printed path typed back where a verb takes one, as the reader has it.
std::optional<std::string> TypedPath(const std::optional<std::string>& printed) {
  LineReader read;
  std::string path;
  if (!printed || !read.Read("model " + *printed) || !read.NameFrom(1, path)) return std::nullopt;
  return path;
}

// The names of such a path, when it has `count` and starts with `first`.
std::optional<std::string> LastName(const std::optional<std::string>& path, std::size_t count,
                                    const std::string& first = {}) {
  if (!path) return std::nullopt;
  const std::vector<std::string> names = LineReader::PathNames(*path);
  if (names.size() != count || (count > 1 && names[0] != first)) return std::nullopt;
  return names.back();
}

class NamePrinterTest : public AfxTest {};

// Every kind of line that prints a name, each printed the way the host and
// the user agent print it, and the name read back from the line as the
// command that takes that kind of name reads it: the same name, a file's
// read from the current folder. Files live in folders that hold the
// current folder's path elsewhere than at their start.
TEST_F(NamePrinterTest, EveryPrintedNameReadsBackAsThatName) {
  const NamePrinter names(kHere);
  // A window with an edit, for the lines that type a text back into one.
  CWnd window;
  ASSERT_TRUE(window.Create(nullptr, "W", WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 10), &window, 201));

  enum class Of { kFile, kName, kItem };
  struct Kind {
    const char* line;
    Of of;  // a file's leaf name (placed in each folder), a text, a tree item's name
    // The line printed for the name (a file's full path), and the name read
    // back from it (a file as the command that takes it has it).
    std::function<std::string(const std::string&)> print;
    std::function<std::optional<std::string>(const std::string&)> read;
  };
  auto event = [&](ShownKind kind, const std::string& caption, const std::string& text, int result) {
    ShownEvent e{kind};
    e.caption = caption;
    e.text = text;
    e.result = result;
    e.scripted = true;
    return UserAgent::Describe(e, names);
  };
  const Kind kinds[] = {
      {"file dialog \"Save As\" -> <file>", Of::kFile,
       [&](const std::string& f) { return event(ShownKind::FileDialog, "Save As", f, IDOK); },
       [&](const std::string& l) {
         auto word = Between(l, "file dialog \"Save As\" -> ", "");
         return word ? AnsweredFile(*word, false) : std::nullopt;
       }},
      {"file dialog \"Open\" -> <file>", Of::kFile,
       [&](const std::string& f) { return event(ShownKind::FileDialog, "Open", f, IDOK); },
       [&](const std::string& l) {
         auto word = Between(l, "file dialog \"Open\" -> ", "");
         return word ? AnsweredFile(*word, false) : std::nullopt;
       }},
      {"print dialog -> <printer>", Of::kName,
       [&](const std::string& p) { return event(ShownKind::PrintDialog, "Print", p, IDOK); },
       [&](const std::string& l) {
         auto word = Between(l, "print dialog -> ", "");
         return word ? AnsweredFile(*word, true) : std::nullopt;
       }},
      {"view n titled <file>", Of::kFile, [&](const std::string& f) { return "view 1 titled " + names.QuotedFile(f); },
       [&](const std::string& l) { return WordOf(l, 3); }},
      {"message \"<caption>\" ...", Of::kName,
       [&](const std::string& c) { return event(ShownKind::MessageBox, c, "Save?", IDYES); },
       [&](const std::string& l) { return WordOf(l, 1); }},
      {"message ... \"<text naming a file>\"", Of::kFile,
       [&](const std::string& f) { return event(ShownKind::MessageBox, "WARNING", "Cannot find " + f + ".", IDOK); },
       [&](const std::string& l) { return Between(WordOf(l, 2), "Cannot find ", "."); }},
      {"status line: \"<text naming a file>\"", Of::kFile,
       [&](const std::string& f) { return "status line: " + names.Shown("Reading " + f); },
       [&](const std::string& l) { return Between(WordOf(l, 2), "Reading ", ""); }},
      {"error: a file was not written: <file>: why", Of::kFile,
       [&](const std::string& f) { return "error: a file was not written: " + names.ShownLine(f + ": No such file"); },
       [&](const std::string& l) { return Unescaped(Between(l, "error: a file was not written: ", ": No such file")); }},
      {"error: the document cannot be opened: <the reader's reason naming the file>", Of::kFile,
       [&](const std::string& f) {
         return "error: the document cannot be opened: " + names.ShownLine(f + ":3: bad value of 'name'");
       },
       [&](const std::string& l) {
         return Unescaped(Between(l, "error: the document cannot be opened: ", ":3: bad value of 'name'"));
       }},
      {"view: <what the view did, naming an element>", Of::kName,
       [&](const std::string& n) { return "view: Assembled " + NamePrinter::Line(n); },
       [&](const std::string& l) { return Unescaped(Between(l, "view: Assembled ", "")); }},
      {"dialog \"<caption>\"", Of::kName, [&](const std::string& c) { return event(ShownKind::Dialog, c, "", 0); },
       [&](const std::string& l) {
         LineReader read;
         std::string caption;
         int number = -1;
         std::size_t next = 0;
         return read.Read(l) && read.Caption(1, caption, number, next) && next == read.Count()
                    ? std::optional<std::string>(caption)
                    : std::nullopt;
       }},
      {"dialog \"<caption>\" closed -> IDOK", Of::kName,
       [&](const std::string& c) { return event(ShownKind::DialogClosed, c, "", IDOK); },
       [&](const std::string& l) { return WordOf(l, 1); }},
      {"window \"<caption>\"", Of::kName, [&](const std::string& c) { return event(ShownKind::Window, c, "", 0); },
       [&](const std::string& l) { return WordOf(l, 1); }},
      {"popup -> n \"<item>\"", Of::kName,
       [&](const std::string& item) {
         ShownEvent e{ShownKind::PopupMenu};
         e.result = 33029;
         e.choice = item;
         e.scripted = true;
         return UserAgent::Describe(e, names);
       },
       [&](const std::string& l) { return WordOf(l, 3); }},
      {"\"<caption>\" (n), as `windows` lists it", Of::kName,
       [&](const std::string& c) { return "  " + qx::afx::WindowName(c, 2) + " hidden"; },
       [&](const std::string& l) {
         LineReader read;
         std::string caption;
         int number = 0;
         std::size_t next = 0;
         return read.Read("window " + l) && read.Caption(1, caption, number, next) && number == 2
                    ? std::optional<std::string>(caption)
                    : std::nullopt;
       }},
      {"answer file <file> (a dropped answer)", Of::kFile,
       [&](const std::string& f) {
         Agent().DropAnswers();
         Agent().AnswerFileDialog(f);
         return Agent().PendingAnswerTexts().front();
       },
       [&](const std::string& l) { return Between(l, "answer file ", "") ? AnsweredFile(l.substr(12), false) : std::nullopt; }},
      {"dialog \"<caption>\" (a dropped script)", Of::kName,
       [&](const std::string& c) {
         Agent().DropAnswers();
         Agent().ScriptDialog({c, {}});
         return Agent().PendingAnswerTexts().front();
       },
       [&](const std::string& l) {
         Agent().DropAnswers();
         if (!Agent().Command(l) || Agent().PendingAnswerTexts().size() != 1) return std::optional<std::string>();
         return WordOf(Agent().PendingAnswerTexts().front(), 1);
       }},
      {"<id>: \"<text>\" (fields), typed back by set", Of::kName,
       [&](const std::string& t) { return "  201: " + NamePrinter::Text(t); },
       [&](const std::string& l) {
         auto word = Between(l, "  201: ", "");
         if (!word || !Agent().Command("window \"W\" set 201 " + *word)) return std::optional<std::string>();
         return std::optional<std::string>(qx::afx::WindowText(edit.m_hWnd));
       }},
      {"<id> edit \"<text>\" (controls)", Of::kName,
       [&](const std::string& t) {
         edit.SetWindowText(t.c_str());
         const std::string all = qx::afx::DescribeControls(window.m_hWnd);
         const std::size_t at = all.find("  201 edit ");
         return at == std::string::npos ? all : all.substr(at, all.find('\n', at) - at);
       },
       [&](const std::string& l) { return WordOf(l, 2); }},
      {"model <path>", Of::kName, [&](const std::string& p) { return "model " + NamePrinter::Path(p); },
       [&](const std::string& l) { return TypedPath(Between(l, "model ", "")); }},
      {"rclick \"<caption>\" <path>", Of::kName,
       [&](const std::string& p) { return "rclick \"W\" " + NamePrinter::Path(p); },
       [&](const std::string& l) {
         LineReader read;
         std::string caption, path;
         int number = -1;
         std::size_t next = 0;
         return read.Read(l) && read.Caption(1, caption, number, next) && number == 0 &&
                        read.NameFrom(next, path)
                    ? std::optional<std::string>(path)
                    : std::nullopt;
       }},
      {"  <item> (part, shown) (the tree, as a path's name)", Of::kItem,
       [&](const std::string& n) { return "  " + NamePrinter::ItemName(n) + " (part, shown)"; },
       [&](const std::string& l) { return LastName(TypedPath(Between(l, "  ", " (part, shown)")), 1); }},
      {"tree: + <path>/<item> (shows)", Of::kItem,
       [&](const std::string& n) {
         return "tree: + " + NamePrinter::Path("Process/" + LineReader::PathName(n)) + " (part, shown)";
       },
       [&](const std::string& l) {
         return LastName(TypedPath(Between(l, "tree: + ", " (part, shown)")), 2, "Process");
       }},
  };
  // A command named as its tooltip, alone or shared with another command
  // (then numbered), printed by a state line and typed back after button.
  auto command = [&](const std::string& tooltip, bool shared) {
    qx::afx::ResourceSet set;
    set.strings[100] = "Prompt\n" + tooltip;
    set.strings[101] = "Prompt\n" + (shared ? tooltip : "other");
    set.toolbars[1].buttons = {100, 101};
    UseResources(std::move(set));
    return qx::afx::CommandNames(AfxGetInstanceHandle(), {}, {1});
  };
  // The name as a button line reads it, and that line naming the command
  // among those of the resources that name was printed from.
  auto typedCommand = [&](const std::string& line, bool shared) -> std::optional<std::string> {
    auto printed = Between(line, "state 100 ", ": enabled");
    LineReader read;
    UINT id = 0;
    std::size_t next = 0;
    if (!printed || !read.Read("button " + *printed) || read.Count() < 2) return std::nullopt;
    const std::string tooltip = read[1].text;
    if (!command(tooltip, shared).Read(read, 1, id, next) || next != read.Count() || id != 100) return std::nullopt;
    return tooltip;
  };
  const Kind commandKinds[] = {
      {"state <id> \"<name>\": (a command's name)", Of::kName,
       [&](const std::string& n) { return "state " + command(n, false).Printed(100) + ": enabled"; },
       [&](const std::string& l) { return typedCommand(l, false); }},
      {"state <id> \"<name>\" (1): (a name two commands share)", Of::kName,
       [&](const std::string& n) { return "state " + command(n, true).Printed(100) + ": enabled"; },
       [&](const std::string& l) { return typedCommand(l, true); }},
  };
  const std::vector<std::string> texts = GeneratedNames(false), items = GeneratedNames(true);
  for (const Kind& kind : commandKinds)
    for (const std::string& name : texts) {
      const std::string line = kind.print(name);
      EXPECT_EQ(kind.read(line), name) << kind.line << "\n  printed: " << line;
    }
  for (const Kind& kind : kinds) {
    for (const std::string& name : kind.of == Of::kItem ? items : texts) {
      if (kind.of != Of::kFile) {
        const std::string line = kind.print(name);
        EXPECT_EQ(kind.read(line), name) << kind.line << "\n  printed: " << line;
        EXPECT_EQ(std::string::npos, line.find_first_of("\n\t\r")) << kind.line << "\n  printed: " << line;
        continue;
      }
      for (const char* folder : kFolders) {
        const std::string file = folder + name;
        const std::string line = kind.print(file);
        EXPECT_EQ(std::string::npos, line.find_first_of("\n\t\r")) << kind.line << "\n  printed: " << line;
        const std::optional<std::string> read = kind.read(line);
        EXPECT_TRUE(read && FromHere(*read) == file) << kind.line << "\n  printed: " << line << "\n  file: " << file;
      }
    }
  }
}

// The current folder is cut only where it leads a full path: a path that
// holds it further on, or a folder whose name begins with it, keeps it.
TEST(NamePrinter, CutsTheCurrentFolderOnlyWhereItLeadsAPath) {
  const NamePrinter names("/tmp");
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"/tmp/q.xml", "q.xml"},
      {"/var/tmp/q.xml", "/var/tmp/q.xml"},
      {"/tmpx/q.xml", "/tmpx/q.xml"},
      {"/tmp//q.xml", "/tmp//q.xml"},
      {"/tmp/", "/tmp/"},
      {"/tmp/a/tmp/b", "a/tmp/b"},
      {"read /tmp/q.xml and \"/tmp/r.xml\" (/tmp/s)", "read q.xml and \"r.xml\" (s)"},
      {"x/tmp/q.xml", "x/tmp/q.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(names.Cut(c.text), c.printed) << c.text;
  EXPECT_EQ(names.File("/tmp/cancel"), "\"cancel\"");
  EXPECT_EQ(names.File("/tmp/ lead.pdo"), "\" lead.pdo\"");
  EXPECT_EQ(names.File("/var/tmp/q.xml"), "/var/tmp/q.xml");
  // At the root, or with no folder known, nothing is cut.
  EXPECT_EQ(NamePrinter("/").Cut("/tmp/q.xml"), "/tmp/q.xml");
  EXPECT_EQ(NamePrinter().File("/tmp/q.xml"), "/tmp/q.xml");
}

}  // namespace

}  // namespace test_nameprinter
