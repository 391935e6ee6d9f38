#pragma once
// The model's standard normal quantile (Acklam's rational approximation,
// refined by one Halley step), 0 < p < 1: how it turns a uniform draw into a
// normal one.
namespace qx::simmodel {
double NormalQuantile(double p);
}
