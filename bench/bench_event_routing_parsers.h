#pragma once

// The parsers the event routing is compared with, in a unit of their own:
// with simdjson's header and a second instance of the JSON library's parser
// beside the client's headers, the benchmark was one of the build's longest
// compiles.

#include <string>
#include <vector>

// The recorded burst, one frame's UTF-8 text an entry.
const std::vector<std::string>& burstTexts();

// The JSON library's general-purpose parse of each text, kept from being
// optimised away: the reference the routing is measured against.
void parseWithJsonLibrary(const std::vector<std::string>& texts);
