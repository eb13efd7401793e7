// The key orientation of the IC machines from a part's angle, and the one
// rounding of imported places, in exact decimal.
#include "import/import_rules.hpp"

#include <cmath>
#include <cstdint>

#include "text/numbers.hpp"

namespace pcb {

namespace {

// `millimetres` rounded to `decimals` (0..6) decimals, halves away from
// zero, on its value in whole nanometres when it is held to the nanometre;
// otherwise (and for a length beyond 2^53 nanometres) as it is held.
double RoundedDecimal(double millimetres, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double nanometres = std::round(millimetres * 1e6);
  if (!(std::fabs(nanometres) < 0x1p53) || ToNanometre(millimetres) != millimetres)
    return std::round(millimetres * scale) / scale;
  const auto whole = static_cast<std::int64_t>(nanometres);
  const auto unit = static_cast<std::int64_t>(std::llround(1e6 / scale));
  const std::int64_t half = unit / 2;
  const std::int64_t units = whole >= 0 ? (whole + half) / unit : -((-whole + half) / unit);
  return static_cast<double>(units) / scale;
}

// Whether a length held to the nanometre lies exactly halfway between two
// numbers of `decimals` decimals.
bool ExactlyHalfway(double millimetres, int decimals) {
  const double nanometres = std::round(millimetres * 1e6);
  if (!(std::fabs(nanometres) < 0x1p53) || ToNanometre(millimetres) != millimetres) return false;
  const auto unit = static_cast<std::int64_t>(std::llround(std::pow(10.0, 6 - decimals)));
  const std::int64_t rest = static_cast<std::int64_t>(std::fabs(nanometres)) % unit;
  return unit % 2 == 0 && rest == unit / 2;
}

}  // namespace

double SettledPlace(double millimetres, const ImportRules& rules) {
  const int decimals = rules.WholeMillimetres ? 0 : rules.PlaceDecimals;
  if (decimals < 0 || decimals > 6) return millimetres;
  if (rules.WholeMillimetres || ExactlyHalfway(millimetres, decimals))
    return RoundedDecimal(millimetres, decimals) + 0.0;
  return millimetres;
}

bool OrientKey(double degrees, Element& element) {
  if (degrees != 0 && degrees != 180) return false;
  element.KeyOrientation = degrees == 0 ? 0 : 1;
  return true;
}

}  // namespace pcb
