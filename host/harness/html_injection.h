// Puts a script into an HTML document ahead of the document's own scripts.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::harness {

// Inserts <script>source</script> right after the opening <head> tag; without one, after the
// opening <html> tag; without that, after a leading <!doctype>; else at the very start. Tags are
// matched without regard to case. source must not contain "</script".
std::string inject_script(std::string_view html, std::string_view source);

}  // namespace tessaly::harness
