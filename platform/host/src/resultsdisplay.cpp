/*
 * Turns result figures into lines of plain text, and finished lines into a PostScript document.
 * Each report starts a vector of strings with a title line, and shared helpers append to it: Spec
 * writes the limits and capability lines for the histogram and process report, Ranking the
 * contributor list for the HLM and mean shift reports. Numbers are printed through Format with the
 * decimal places the figures carry. PostScript takes lines from whatever source and splits them
 * into pages. No state is kept between calls.
 */
#include "hostimpl/resultsdisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace qx::host {

std::string ResultsDisplay::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The arguments are walked twice, once to measure and once to write. A va_list cannot be reused
  // after vsnprintf has consumed it, so the measuring pass works on a copy.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // vsnprintf returns a negative number on an encoding error; that gives an empty string, as an
  // empty result does.
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // n leaves out the terminator, so the size passed is one more; the extra null lands on the
  // string's own terminator.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

// Keeps rounding from showing a tiny share as none or a nearly full one as all. With 2 places,
// 0.001 prints as 0.00 and becomes "< 0.01", while 99.999 prints as 100.00 and becomes "> 99.99".
// Exactly 0 and exactly 100 are printed plainly.
std::string ResultsDisplay::Percent(double percent, int places) {
  // printf treats a negative precision as if none were given and prints six decimals, which would
  // not match the power of ten below.
  const int p = std::max(places, 0);
  std::string text = Format("%.*f", p, percent);
  // The test is on the printed text, so it follows printf's own rounding; the comma covers locales
  // that use it as the decimal sign.
  if (percent > 0 && text.find_first_not_of("0.,") == std::string::npos)
    text = "< " + Format("%.*f", p, std::pow(10.0, -p));
  else if (percent < 100 && text == Format("%.*f", p, 100.0))
    text = "> " + Format("%.*f", p, 100.0 - std::pow(10.0, -p));
  return text;
}

namespace {

std::string Bar(double fraction) {
  const int n = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * ResultsDisplay::kBarWidth));
  // A fraction above zero gets at least one mark, so a rare case still looks different from none.
  return std::string(static_cast<std::size_t>(std::max(n, fraction > 0 ? 1 : 0)), '#');
}

std::string Title(const char* kind, const ResultsDisplay::Figures& f) {
  const int p = f.places;
  // Variadic arguments must match the pattern exactly, hence the C string for the name and the
  // cast of the size to int for %d.
  return ResultsDisplay::Format("%s of %s: %d samples, mean %.*f, std dev %.*f", kind, f.name.c_str(),
                                static_cast<int>(f.values.size()), p, f.mean, p, f.deviation);
}

// A PostScript string: parentheses and backslashes escaped, anything not
// printable as an octal escape.
std::string PsString(const std::string& text) {
  std::string out = "(";
  // The bytes are read as unsigned so that one above 127 gives a three-digit octal escape: 0xE9
  // becomes \351 and not a long negative pattern.
  for (unsigned char c : text) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      out += ResultsDisplay::Format("\\%03o", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

}  // namespace

// Nominal, limits, range, shares out of spec and the capability indices.
void ResultsDisplay::Spec(const Figures& f, std::vector<std::string>& out) {
  // Stops as soon as the figures give no ground for the next line: no samples means no range, no
  // limits means no shares, and a single limit means no capability indices.
  const int p = f.places;
  out.push_back(f.nominal ? Format("  nominal %.*f", p, *f.nominal) : std::string("  nominal not set"));
  if (f.low && f.high)
    out.push_back(Format("  limits %.*f to %.*f", p, *f.low, p, *f.high));
  else if (f.low)
    out.push_back(Format("  lower limit %.*f, no upper limit", p, *f.low));
  else if (f.high)
    out.push_back(Format("  no lower limit, upper limit %.*f", p, *f.high));
  else
    out.emplace_back("  no limits");
  if (f.values.empty()) return;
  const auto [lo, hi] = std::minmax_element(f.values.begin(), f.values.end());
  out.push_back(Format("  min %.*f, max %.*f", p, *lo, p, *hi));
  if (!f.low && !f.high) return;
  const double n = static_cast<double>(f.values.size());
  // The comparisons are strict, so a sample exactly on a limit is within spec. A limit that is not
  // set counts nothing.
  const auto below =
      f.low ? std::count_if(f.values.begin(), f.values.end(), [&](double v) { return v < *f.low; }) : 0;
  const auto above =
      f.high ? std::count_if(f.values.begin(), f.values.end(), [&](double v) { return v > *f.high; }) : 0;
  auto share = [&](long long count) { return Percent(100.0 * static_cast<double>(count) / n, p) + " %"; };
  std::string shares = "  ";
  if (f.low) shares += "below " + share(below) + ", ";
  if (f.high) shares += "above " + share(above) + ", ";
  shares += "out of spec " + share(below + above);
  out.push_back(shares);
  if (!f.low || !f.high) return;
  // Cp sets the width between the limits against six deviations, Cpk the distance from the mean to
  // the nearer limit against three. Limits 9 to 11, mean 10.2 and deviation 0.2 give Cp 2 / 1.2 =
  // 1.67 and Cpk 0.8 / 0.6 = 1.33. A zero deviation would divide by zero.
  if (f.deviation > 0)
    out.push_back(Format("  Cp %.*f, Cpk %.*f", p, (*f.high - *f.low) / (6 * f.deviation), p,
                         std::min(*f.high - f.mean, f.mean - *f.low) / (3 * f.deviation)));
  else
    out.emplace_back("  Cp and Cpk undefined: no variation");
}

// Splits the range from smallest to largest sample into bins of equal width and scales the bars to
// the fullest bin.
std::vector<std::string> ResultsDisplay::Histogram(const Figures& f) {
  std::vector<std::string> out{Title("Histogram", f)};
  Spec(f, out);
  if (f.values.empty()) return out;
  const auto [lo, hi] = std::minmax_element(f.values.begin(), f.values.end());
  const double low = *lo, width = (*hi - *lo) / kBins;
  // Values all alike fill one bin.
  const int bins = width > 0 ? kBins : 1;
  std::vector<int> counts(static_cast<std::size_t>(bins), 0);
  for (double v : f.values) {
    // The largest sample falls one past the end and is clamped back into the last bin: for samples
    // 0 to 10 in 5 bins, 10 / 2 gives index 5, which becomes 4.
    int i = width > 0 ? static_cast<int>((v - low) / width) : 0;
    ++counts[static_cast<std::size_t>(std::clamp(i, 0, bins - 1))];
  }
  // At least one sample has been counted by now, so this is 1 or more and can serve as a divisor.
  const int most = *std::max_element(counts.begin(), counts.end());
  for (int i = 0; i < bins; ++i) {
    // The last bin ends at the largest sample itself, so rounding in the multiplication cannot
    // shift the printed upper edge.
    const double from = low + width * i, to = i + 1 == bins ? *hi : low + width * (i + 1);
    const int count = counts[static_cast<std::size_t>(i)];
    out.push_back(Format("  %.*f to %.*f %5d |", f.places, from, f.places, to, count) +
                  Bar(static_cast<double>(count) / static_cast<double>(most)));
  }
  return out;
}

std::vector<std::string> ResultsDisplay::ProcessReport(const Figures& f) {
  std::vector<std::string> out{Title("Process report", f)};
  Spec(f, out);
  if (!f.values.empty()) {
    const int n = f.sigmaLevel, p = f.places;
    out.push_back(Format("  mean - %d std dev %.*f, mean + %d std dev %.*f", n, p, f.mean - n * f.deviation, n, p,
                         f.mean + n * f.deviation));
  }
  return out;
}

void ResultsDisplay::Ranking(const char* heading, const std::vector<Contributor>& contributors, int places,
                             std::vector<std::string>& out) {
  if (contributors.empty()) {
    out.emplace_back("  no contributors");
    return;
  }
  // The caller's list keeps its order because a copy is sorted; the stable sort leaves
  // contributors with equal shares in the order given.
  std::vector<Contributor> ranked = contributors;
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Contributor& a, const Contributor& b) { return a.percent > b.percent; });
  std::size_t width = 0;
  // Names are padded to the longest one, so that the percentages and bars line up.
  for (const Contributor& c : ranked) width = std::max(width, c.name.size());
  out.push_back(std::string("  ") + heading + ":");
  int rank = 0;
  for (const Contributor& c : ranked)
    out.push_back(ResultsDisplay::Format("  %2d. %-*s %*s %% |", ++rank, static_cast<int>(width), c.name.c_str(),
                                         std::max(places, 0) + 4, Percent(c.percent, places).c_str()) +
                  Bar(c.percent / 100.0));
}

std::vector<std::string> ResultsDisplay::HlmReport(const Figures& f) {
  const int p = f.places;
  // A missing HLM value prints as 0, and the line with nominal and builds is then left out.
  std::vector<std::string> out{Format("HLM report of %s: %.*f", f.name.c_str(), p, f.hlm.value_or(0))};
  if (f.hlm && f.lowBuild && f.highBuild) {
    std::string builds = Format("low build %.*f, high build %.*f", p, *f.lowBuild, p, *f.highBuild);
    out.push_back(f.nominal ? Format("  nominal %.*f, ", p, *f.nominal) + builds : "  " + builds);
  } else if (f.hlm && f.nominal) {
    out.push_back(Format("  nominal %.*f, builds not known without a mean shift", p, *f.nominal));
  }
  // The shares are of the worst-case sum, not of the variance.
  Ranking("contributors, shares of the linear worst case (HLM)", f.hlmContributors, p, out);
  return out;
}

std::vector<std::string> ResultsDisplay::MeanShiftReport(const Figures& f) {
  std::vector<std::string> out{Format("Mean shift report of %s: %.*f, sampled %.*f", f.name.c_str(), f.places,
                                      f.shift.value_or(0), f.places, f.sampledShift.value_or(0))};
  Ranking("contributors", f.shiftContributors, f.places, out);
  return out;
}

std::string ResultsDisplay::PostScript(const std::string& title, const std::vector<std::string>& lines) {
  constexpr int kLinesPerPage = 64, kTop = 756, kLeading = 11;
  // Rounds up: 130 lines give (130 + 63) / 64 = 3 pages. An empty list still makes one blank page.
  const int pages = std::max(1, static_cast<int>((lines.size() + kLinesPerPage - 1) / kLinesPerPage));
  // The title is joined on outside Format, so a percent sign in it is not taken for a printf
  // pattern; inside Format each literal percent is doubled.
  std::string t = "%!PS-Adobe-3.0\n%%Title: " + title + ResultsDisplay::Format("\n%%%%Pages: %d\n%%%%EndComments\n", pages);
  for (int page = 0; page < pages; ++page) {
    // The font is set again on each page, so that a page does not depend on the one before it.
    t += ResultsDisplay::Format("%%%%Page: %d %d\n/Courier findfont 9 scalefont setfont\n", page + 1, page + 1);
    for (int i = 0; i < kLinesPerPage; ++i) {
      const std::size_t index = static_cast<std::size_t>(page * kLinesPerPage + i);
      if (index >= lines.size()) break;
      // Baselines step down 11 points from 756, which puts the 64th line at 756 - 693 = 63.
      // PsString escapes the text, since a lone parenthesis would end or unbalance the string.
      t += ResultsDisplay::Format("36 %d moveto ", kTop - kLeading * i) + PsString(lines[index]) + " show\n";
    }
    t += "showpage\n";
  }
  return t + "%%EOF\n";
}

}  // namespace qx::host
