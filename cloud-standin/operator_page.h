// The small HTML page at GET /__standin/ that shows the local operator the recorded WhatsApp
// messages (so a one-time code can be read off it). Every recorded text is escaped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace tessaly::standin {

std::string html_escape(std::string_view text);
std::string render_operator_page(const std::vector<Json>& messages);

}  // namespace tessaly::standin
