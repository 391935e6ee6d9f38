#include "common/ChosenFileWrite.h"

#include "afx/wnd.h"

namespace qx {

int WriteChosenFile(const std::string& path, const qx::files::FileIdentity& chosen, std::string_view text,
                    std::string* what) {
  qx::files::WriteOptions options;
  // Another program wrote the name since it was chosen: replacing its file
  // loses what it wrote, so the person decides.
  options.replaceChanged = [](const std::string& named) {
    const std::string question = named + " has been changed since it was chosen.\nDo you want to replace it?";
    return ::MessageBox(nullptr, question.c_str(), "Warning",
                        MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_DEFBUTTON2) == IDYES;
  };
  return qx::files::WriteFilesAtomically({{path, text, &chosen}}, options, what);
}

}  // namespace qx
