#pragma once
// The parser's input from a local file, opened by its name as given. The
// parser's own file source converts the name to its text and back to open
// it, which names another file (or none) where the name is not UTF-8; this
// one opens the very bytes it was given, so whatever a save names, a reader
// reads. Only a regular file is opened. The name the parser shows in its
// messages (the system id) is the one its own source would show.
//
// With the memory of a parse, the source takes its own memory from it
// (what the parser's source leaves behind when memory runs out as it is
// made goes with the memory), and its streams are the parse's (closed
// once the parser is gone, where the parser let go of one).
#include <xercesc/framework/LocalFileInputSource.hpp>

#include <string>

namespace qx::files {

class XmlParseMemory;
class XmlReadBound;

class XmlFileSource : public xercesc::LocalFileInputSource {
 public:
  explicit XmlFileSource(const std::string& path, XmlParseMemory* memory = nullptr, XmlReadBound* bound = nullptr);
  // Its stream reads within the bound (may be null). The file already open
  // as fd (the caller's, left open), named path.
  XmlFileSource(const std::string& path, int fd, XmlParseMemory* memory, XmlReadBound* bound = nullptr);
  // Null when the file cannot be opened: the parser then says it could not
  // open it.
  xercesc::BinInputStream* makeStream() const override;

 private:
  std::string m_path;
  int m_fd = -1;
  XmlParseMemory* m_memory;
  XmlReadBound* m_bound = nullptr;
};

}  // namespace qx::files
