/*
 * Reads a paper size from JSON text without throwing on malformed input; both sides must pass the
 * same checks or there is no size at all.
 */
#include "shell/print_page.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace tessaly::shell {
namespace {

constexpr double kLargestPaperMm = 10000;

std::optional<double> side(const nlohmann::json& document, const char* key) {
  const auto value = document.find(key);
  if (value == document.end() || !value->is_number()) return std::nullopt;
  const double mm = value->get<double>();
  // The limit itself is allowed: 10000 passes, while 0 and 10000.5 do not.
  if (!std::isfinite(mm) || mm <= 0 || mm > kLargestPaperMm) return std::nullopt;
  return mm;
}

}  // namespace

std::optional<PaperSize> parse_paper_size(std::string_view json_text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends in nullopt below.
  const auto document = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return std::nullopt;
  const auto width = side(document, "widthMm");
  const auto height = side(document, "heightMm");
  if (!width || !height) return std::nullopt;
  return PaperSize{*width, *height};
}

}  // namespace tessaly::shell
