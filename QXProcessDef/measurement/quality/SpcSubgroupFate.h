#pragma once
// What the evaluation does with a subgroup of a variables measurement,
// told from its values alone: the evaluation removes all but a kept one,
// and the import's notice of what is left out names the same.
namespace qx::spc {

enum class SubgroupFate { kKept, kNoValues, kOtherSize, kOnlyMissing };

// A subgroup of `values` values, `missing` of them missing, in a
// measurement of the declared subgroup size.
constexpr SubgroupFate FateOfSubgroup(long values, long missing, long size) {
  if (values == 0) return SubgroupFate::kNoValues;
  if (values != size) return SubgroupFate::kOtherSize;
  if (missing == values) return SubgroupFate::kOnlyMissing;
  return SubgroupFate::kKept;
}

}  // namespace qx::spc
