#pragma once
// Writing a file whose name the person chose in a file dialog (a list or a
// report saved to a file). The target is taken as it was when the name was
// chosen; at the write's last look a file made under that name since, or
// changed since, is replaced only when the person says so, as a document's
// or a library's save asks.
#include <string>
#include <string_view>

#include "files/atomic_file.h"

namespace qx {

// The target as known when its name was chosen: taken right after the file
// dialog, before the text is made.
inline qx::files::FileIdentity ChosenTarget(const std::string& path) {
  return qx::files::TargetAsKnown({}, path);
}

// Writes text to path (the writer's rules), asking before it replaces a
// file made or changed there since chosen. 0 when written; ECANCELED when
// the person kept that file (nothing written, nothing more to say); else
// the writer's error, *what (may be null) saying it.
int WriteChosenFile(const std::string& path, const qx::files::FileIdentity& chosen, std::string_view text,
                    std::string* what = nullptr);

}  // namespace qx
