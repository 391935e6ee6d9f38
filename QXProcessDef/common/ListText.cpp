#include "common/ListText.h"

void ListText::Clear() {
  hasChild_ = inPlace_ = false;
  inPlaceText_ = {};
  joined_.clear();
}

void ListText::AddText(std::u16string_view text, bool lasting) {
  hasChild_ = true;
  // The one text of a list, its usual form, needs no copy.
  if (!inPlace_ && joined_.empty() && lasting) {
    inPlace_ = true;
    inPlaceText_ = text;
    return;
  }
  if (inPlace_) {
    joined_.assign(inPlaceText_);
    inPlace_ = false;
  }
  joined_.append(text);
}
