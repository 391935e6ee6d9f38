#pragma once
// The parser's input from a local file, opened by its name as given. The
// parser's own file source converts the name to its text and back to open
// it, which names another file (or none) where the name is not UTF-8; this
// one opens the very bytes it was given, so whatever a save names, a reader
// reads. Only a regular file is opened. The name the parser shows in its
// messages (the system id) is the one its own source would show.
#include <xercesc/framework/LocalFileInputSource.hpp>

#include <string>

namespace qx {

class XmlFileSource : public xercesc::LocalFileInputSource {
 public:
  explicit XmlFileSource(const std::string& path);
  // Null when the file cannot be opened: the parser then says it could not
  // open it.
  xercesc::BinInputStream* makeStream() const override;

 private:
  std::string m_path;
};

}  // namespace qx
