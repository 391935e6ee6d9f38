// Keeps the library non-empty until its first module lands.
namespace {
[[maybe_unused]] int kc_coreutils_anchor;
}
