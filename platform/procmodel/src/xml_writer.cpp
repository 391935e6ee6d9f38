/*
 * Writes one element as XML text, or counts an upper bound of its size, through the same calls.
 * Between BeginElement and EndElement, attributes go to the output string and child elements
 * collect in a separate buffer that is joined on at the end, so fields and children may come in
 * any order. Each field method first asks Counted, which in counting mode adds the size and ends
 * the call; the formatting below it therefore runs only with an output string. The size constants
 * and EscapedSize must keep step with the formatting, or the count stops being a bound.
 */
#include "xml_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "elements.h"

namespace qx::procmodel {

void XmlWriter::Escape(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // below; as unsigned they are copied unchanged.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // Tab and line breaks go as references because an XML parser turns raw ones in an attribute
      // into spaces.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (c < 0x20) {
          // XML 1.0 does not allow the other control characters even as references, so they are
          // moved to the private range from U+E000: byte 0x1B becomes "&#xE01B;".
          out += "&#xE0";
          out += hex[c >> 4];
          out += hex[c & 15];
          out += ';';
        } else {
          out += ch;
        }
    }
  }
}

namespace {

// The longest a number is written: a double as to_chars writes it at its
// shortest ("-2.2250738585072014e-308"), a float, a whole number, an id.
constexpr std::size_t kDoubleBytes = 24;
// Nine significant digits at most, as in "-1.17549435e-38".
constexpr std::size_t kFloatBytes = 15;
// The length of "-2147483648".
constexpr std::size_t kIntBytes = 11;
constexpr std::size_t kLongBytes = 20;

// What Escape makes of text, in bytes.
std::size_t EscapedSize(std::string_view text) {
  // Starts from one byte per character and adds what each escape has beyond that: "&amp;" is 5
  // bytes for 1, so 4 more, and a moved control character is 8 for 1, so 7 more. "a&b" comes to 7.
  // A change to Escape needs the same change here.
  std::size_t n = text.size();
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"') continue;
    switch (c) {
      case '&': n += 4; break;
      case '<':
      case '>': n += 3; break;
      case '"': n += 5; break;
      case '\t': n += 3; break;
      case '\n':
      case '\r': n += 4; break;
      default: n += 7;
    }
  }
  return n;
}

void AppendDouble(std::string& out, double v) {
  char buf[32];
  // to_chars gives the shortest text that reads back as the same double, whatever the locale. It
  // writes no terminating null, so r.ptr marks the end.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

// Leaves the value's quote open; the caller appends the value and then the closing quote.
void XmlWriter::Open(std::string_view name) {
  std::string& t = Target();
  t += ' ';
  t += name;
  t += "=\"";
}

void XmlWriter::BeginElement(const ElementBase& e) {
  // Drops the previous element's children but leaves *out_ alone, so elements can be appended one
  // after another.
  subs_.clear();
  inSub_ = false;
  if (counted_) {
    // '<e k="tag"' and ' id="n"'
    *counted_ += 7 + std::strlen(InfoOf(e.kind()).tag) + 6 + kIdBytes;
    return;
  }
  *out_ += "<e k=\"";
  *out_ += InfoOf(e.kind()).tag;
  *out_ += '"';
  if (!linkText) {
    *out_ += " id=\"";
    *out_ += std::to_string(IdOf(&e));
    *out_ += '"';
  }
}

void XmlWriter::EndElement() {
  // An element without children ends in 3 bytes, which the 7 covers too.
  if (counted_) {
    // ">\n" and "</e>\n" around the child elements.
    *counted_ += 7;
    return;
  }
  if (subs_.empty()) {
    *out_ += "/>\n";
  } else {
    *out_ += ">\n";
    *out_ += subs_;
    *out_ += "</e>\n";
  }
}

// Needs a writer made over a string, as out_ is null when counting. It hands over all that *out_
// holds and clears nothing, so text left from an earlier element would be handed over and counted
// again.
std::size_t XmlWriter::EndElement(const std::function<void(std::string_view)>& put) {
  if (subs_.empty()) {
    *out_ += "/>\n";
    put(*out_);
    return out_->size();
  }
  constexpr std::string_view kEnd = "</e>\n";
  *out_ += ">\n";
  put(*out_);
  put(subs_);
  put(kEnd);
  return out_->size() + subs_.size() + kEnd.size();
}

void XmlWriter::BeginSub(Name tag) {
  // One flag, not a depth: a child element has to be ended before the next begins, and none can
  // hold another.
  inSub_ = true;
  if (counted_) {
    *counted_ += 1 + kNameBytes;
    return;
  }
  subs_ += '<';
  subs_ += tag.text();
}

void XmlWriter::EndSub() {
  inSub_ = false;
  if (counted_) {
    *counted_ += 3;
    return;
  }
  subs_ += "/>\n";
}

void XmlWriter::Text(Name name, std::string_view text) {
  if (text.empty() || Counted(EscapedSize(text))) return;
  Open(name.text());
  Escape(Target(), text);
  Target() += '"';
}

void XmlWriter::Kept(std::string_view name, std::string_view value) {
  if (Counted(EscapedSize(value), name.size())) return;
  // The name goes out unescaped, so it has to be one that Writable accepts.
  Open(name);
  Escape(Target(), value);
  Target() += '"';
}

bool XmlWriter::Writable(std::string_view name) {
  // An XML name of the file's Latin-1 characters, one byte each.
  const auto starts = [](unsigned char c) {
    // In Latin-1, 0xD7 and 0xF7 are the multiplication and division signs, the two from 0xC0 up
    // that are no letters.
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  };
  if (name.empty() || !starts(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return starts(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7;
  });
}

void XmlWriter::Number(Name name, double v) {
  if (Counted(kDoubleBytes)) return;
  Open(name.text());
  AppendDouble(Target(), v);
  Target() += '"';
}

void XmlWriter::Number(Name name, long long v) {
  if (Counted(kLongBytes)) return;
  Open(name.text());
  Target() += std::to_string(v);
  Target() += '"';
}

void XmlWriter::Numbers(Name name, const double* v, std::size_t n) {
  // Allows a separator per value, one more than is written: three doubles count 32 + 4 + 75 = 111
  // bytes. Unlike Doubles, n = 0 still writes an empty attribute.
  if (Counted(n * (kDoubleBytes + 1))) return;
  Open(name.text());
  for (std::size_t i = 0; i < n; ++i) {
    if (i) Target() += ' ';
    AppendDouble(Target(), v[i]);
  }
  Target() += '"';
}

void XmlWriter::Ints(Name name, const std::vector<int>& v) {
  if (v.empty() || Counted(v.size() * (kIntBytes + 1))) return;
  Open(name.text());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) Target() += ' ';
    Target() += std::to_string(v[i]);
  }
  Target() += '"';
}

void XmlWriter::Floats(Name name, const std::vector<float>& v) {
  if (v.empty() || Counted(v.size() * (kFloatBytes + 1))) return;
  Open(name.text());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) Target() += ' ';
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v[i]);
    Target().append(buf, r.ptr);
  }
  Target() += '"';
}

void XmlWriter::Doubles(Name name, const std::vector<double>& v) {
  if (v.empty()) return;
  Numbers(name, v.data(), v.size());
}

void XmlWriter::Ids(Name name, const std::vector<ElementBase*>& list) {
  // Counted as numbers: a copy's paths are never counted.
  if (counted_) {
    *counted_ += IdsCounted(list.size());
    return;
  }
  if (list.empty()) return;
  Open(name.text());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) Target() += ' ';
    if (linkText)
      Escape(Target(), (*linkText)(list[i]));
    else
      Target() += std::to_string(IdOf(list[i]));
  }
  Target() += '"';
}

void XmlWriter::Id(Name name, const ElementBase* e) {
  if (!e || Counted(kIdBytes)) return;
  Open(name.text());
  if (linkText)
    Escape(Target(), (*linkText)(e));
  else
    Target() += std::to_string(IdOf(e));
  Target() += '"';
}

}  // namespace qx::procmodel
