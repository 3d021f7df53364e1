#pragma once
// Guid: random identifiers of version 4 (RFC 4122), in the 36-character
// lowercase hyphenated form "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", where y is
// one of 8, 9, a or b. The 122 random bits come from the system's random
// device, so that two processes (or two runs of one) never share a sequence.

#include <string>
#include <string_view>

namespace Velk::Wire {

std::string NewGuid();
// Whether the text has exactly that form.
bool IsGuidText(std::string_view text);

}  // namespace Velk::Wire
