/*
 * Keeps an operation's stored simulation results: writes them to XML, reads them back, foretells
 * their size and edits them through index-checked calls. Write leaves out figures that are 0, so a
 * missing figure and a zero one read back alike; only the nominal has a flag to tell the two
 * apart. Read fills a store of its own and moves it over this one at the end, so a failed load
 * changes nothing. The editing calls refuse numbers that are not finite, as Read does.
 */
#include "results.h"

#include <cmath>
#include <string_view>

#include "persist.h"

namespace qx::procmodel {

namespace {

void WriteContributors(XmlWriter& w, XmlWriter::Name tag, const std::vector<ResultContributor>& list) {
  for (const ResultContributor& c : list) {
    w.BeginSub(tag);
    w.Text("name", c.name);
    w.Number("percent", c.percent);
    w.Number("drf", static_cast<long long>(c.drfIndex));
    w.EndSub();
  }
}

// Reads into a copy that starts with the current value, so out changes only after the number has
// proved finite.
bool Finite(const Record& r, LoadContext& ctx, const char* key, double& out) {
  double v = out;
  ctx.Double(r, key, v);
  if (ctx.failed()) return false;
  if (!std::isfinite(v)) {
    ctx.Fail(r.line, std::string("stored result field ") + key + " is no finite number");
    return false;
  }
  out = v;
  return true;
}

}  // namespace

// Must test the same fields as Write: one that is missing here would be lost whenever it is the
// only one set.
bool ResultStore::Empty() const {
  return values.empty() && !nominalSet && stdDev == 0 && mean == 0 && hlm == 0 && shift == 0 && shift2 == 0 &&
         hlmContributors.empty() && shiftContributors.empty();
}

void ResultStore::Write(XmlWriter& w) const {
  if (Empty()) return;
  w.BeginSub("results");
  w.Number("count", static_cast<long long>(values.size()));
  if (!values.empty()) w.Doubles("values", values);
  if (nominalSet) w.Number("nominal", nominal);
  if (stdDev != 0) w.Number("std", stdDev);
  if (mean != 0) w.Number("mean", mean);
  if (hlm != 0) w.Number("hlm", hlm);
  if (shift != 0) w.Number("shift", shift);
  if (shift2 != 0) w.Number("shift2", shift2);
  w.EndSub();
  WriteContributors(w, "hlm", hlmContributors);
  WriteContributors(w, "shift", shiftContributors);
}

// Runs the real Write on a writer that only counts, so the count follows any change of the format.
std::size_t ResultStore::Counted() const {
  std::size_t bytes = 0;
  XmlWriter w(&bytes);
  Write(w);
  return bytes;
}

std::size_t ResultStore::CountedAs(std::size_t values, std::size_t contributors, std::size_t nameBytes) {
  std::size_t bytes = 0;
  XmlWriter w(&bytes);
  w.BeginSub("results");
  w.Number("count", static_cast<long long>(values));
  // No values exist yet, so the counting writer gets null and only their number.
  if (values) w.Numbers("values", nullptr, values);
  static constexpr XmlWriter::Name kNumbers[] = {"nominal", "std", "mean", "hlm", "shift", "shift2"};
  for (XmlWriter::Name name : kNumbers) w.Number(name, 0.0);
  w.EndSub();
  // A contributor as Write counts it, its name apart: every byte of a
  // name at its longest escaped ("&#xE0XX;").
  std::size_t one = 0;
  XmlWriter c(&one);
  WriteContributors(c, "shift", {ResultContributor{}});
  constexpr std::size_t kEscapedMost = 8;
  // Ten name bytes add 80 here, since any of them might need the longest escape.
  return bytes + contributors * (one + XmlWriter::kNameBytes + 4) + nameBytes * kEscapedMost;
}

std::size_t ResultStore::MoreHeldAs(std::size_t count, std::size_t contributors, std::size_t nameBytes) const {
  // The values are set to their count from none: a block of that many,
  // unless the one held takes them. Contributors are added one by one to
  // lists that grow by doubling; a name takes its bytes and an end.
  const std::size_t valueBytes = count > values.capacity() ? count * sizeof(double) : 0;
  // With 100 values wanted and room for 64, the whole block of 100 is counted, not the 36 that are
  // short; with room for 128, nothing is.
  return valueBytes + contributors * (2 * sizeof(ResultContributor) + 1) + nameBytes;
}

bool ResultStore::Read(const Record& element, LoadContext& ctx) {
  ResultStore s;
  for (std::size_t i = 0; i < element.subCount; ++i) {
    const Record& r = element.subs[i];
    if (r.tag == "results") {
      int count = 0;
      ctx.Int(r, "count", count);
      ctx.DoubleList(r, "values", s.values);
      if (ctx.failed()) return false;
      // A count of 3 with the values "1 2" fails here, before any value is used.
      if (count < 0 || static_cast<std::size_t>(count) != s.values.size()) {
        ctx.Fail(r.line, "stored results count " + std::to_string(count) + " differs from their " +
                             std::to_string(s.values.size()) + " values");
        return false;
      }
      for (double v : s.values)
        if (!std::isfinite(v)) {
          ctx.Fail(r.line, "a stored result value is no finite number");
          return false;
        }
      // A nominal of 0 is a real figure, so its presence is kept apart from its value.
      if (r.Find("nominal")) {
        s.nominalSet = true;
        if (!Finite(r, ctx, "nominal", s.nominal)) return false;
      }
      if (!Finite(r, ctx, "std", s.stdDev) || !Finite(r, ctx, "mean", s.mean) || !Finite(r, ctx, "hlm", s.hlm) ||
          !Finite(r, ctx, "shift", s.shift) || !Finite(r, ctx, "shift2", s.shift2))
        return false;
    } else if (r.tag == "hlm" || r.tag == "shift") {
      ResultContributor rc;
      ctx.Text(r, "name", rc.name);
      ctx.Int(r, "drf", rc.drfIndex);
      // Checked by hand because the default of 0 would otherwise pass for a stored percent.
      if (!r.Find("percent")) {
        ctx.Fail(r.line, "stored contributor without percent");
        return false;
      }
      if (!Finite(r, ctx, "percent", rc.percent)) return false;
      (r.tag == "hlm" ? s.hlmContributors : s.shiftContributors).push_back(std::move(rc));
    }
  }
  // Also catches a context that had failed before the call, when no child was there to show it.
  if (ctx.failed()) return false;
  *this = std::move(s);
  return true;
}

// The HLM and shift figures and both contributor lists stay as they are.
HRESULT ResultStore::SetResults(const void* results) {
  if (results) return E_INVALIDARG;
  values.clear();
  // What was read from the values goes with them.
  nominalSet = false;
  nominal = stdDev = mean = 0;
  return S_OK;
}

// Going from 3 to 5 keeps the three values and adds two of 0.0; going down drops the last ones.
// The statistics are not touched.
HRESULT ResultStore::SetCount(int count) {
  if (count < 0) return E_INVALIDARG;
  values.resize(static_cast<std::size_t>(count), 0.0);
  return S_OK;
}

// A value that is not finite would be saved and then make Read fail the whole load, so it is
// refused here.
HRESULT ResultStore::SetValue(int index, double value) {
  if (index < 0 || static_cast<std::size_t>(index) >= values.size() || !std::isfinite(value)) return E_INVALIDARG;
  values[static_cast<std::size_t>(index)] = value;
  return S_OK;
}

HRESULT ResultStore::GetValue(int index, double* value) const {
  if (!value) return E_POINTER;
  *value = 0;
  // The output is already 0 at this point, so a bad index leaves a defined value behind.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return E_INVALIDARG;
  *value = values[static_cast<std::size_t>(index)];
  return S_OK;
}

// The null test must come first, as a std::string cannot be made from a null pointer.
HRESULT ResultStore::Add(std::vector<ResultContributor>& list, const char* name, double percent, int drfIndex) {
  if (!name || !std::isfinite(percent)) return E_INVALIDARG;
  list.push_back({name, percent, drfIndex});
  return S_OK;
}

// Later contributors move down: after index 1 is removed, the old 2 answers to 1.
HRESULT ResultStore::Remove(std::vector<ResultContributor>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return E_INVALIDARG;
  list.erase(list.begin() + index);
  return S_OK;
}

// A bad index gives percent 0, drfIndex -500 and an empty name. For a good one the two numbers are
// set before the name is copied, so they hold whatever CopyText returns.
HRESULT ResultStore::Get(const std::vector<ResultContributor>& list, int index, char* name, long size,
                         double* percent, int* drfIndex) {
  if (!percent || !drfIndex) return E_POINTER;
  *percent = 0;
  *drfIndex = -500;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    if (name && size > 0) name[0] = 0;
    return E_INVALIDARG;
  }
  const ResultContributor& c = list[static_cast<std::size_t>(index)];
  *percent = c.percent;
  *drfIndex = c.drfIndex;
  return CopyText(c.name, name, size);
}

// Sets one figure by reference and leaves nominalSet alone; a caller passing nominal must set that
// flag itself, or Write leaves the figure out.
HRESULT ResultStore::SetNumber(double& field, double value) {
  if (!std::isfinite(value)) return E_INVALIDARG;
  field = value;
  return S_OK;
}

}  // namespace qx::procmodel
