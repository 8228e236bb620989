#pragma once
// The texts of the ZM4 tags, declared once: the driver matches statements with them, and each
// encoder steps over its own tag, closing tag and attribute by their lengths, never by a number
// counted by hand.

#include <cstdint>
#include <string_view>

#include "compiler/SourceText.h"

namespace zab {

// Statement tags, matched at a "<" with letters compared without case.
inline constexpr NoCaseMarker kMeditTag("<medit>");
inline constexpr NoCaseMarker kMemReadTag("<mem_r size=");   // also a load inside <calc>
inline constexpr NoCaseMarker kMemWriteTag("<mem_w size=");  // also a store inside <calc>
inline constexpr NoCaseMarker kJumpTag("<jump");  // also the conditional jump inside <calc>
inline constexpr NoCaseMarker kCalcTag("<calc>");
inline constexpr NoCaseMarker kReadTag("<fread");
inline constexpr NoCaseMarker kWriteTag("<fwrite");
inline constexpr NoCaseMarker kPlayTag("<play");
inline constexpr NoCaseMarker kCallTag("<call");
inline constexpr NoCaseMarker kWaitOnMemoryTag("<wait size=");
inline constexpr NoCaseMarker kWaitCountTag("<wait data=");
inline constexpr NoCaseMarker kReturnTag("<return");
// Inside <calc> only.
inline constexpr NoCaseMarker kConstTag("<const data=");

// Closing tags, searched byte for byte.
inline constexpr std::string_view kMeditEnd = "</medit>";
inline constexpr std::string_view kMemWriteEnd = "</mem_w>";
inline constexpr std::string_view kCalcEnd = "</calc>";

// Attributes, searched byte for byte. The address attribute's value starts one byte (its quote)
// after it; the file name attribute carries its quote.
inline constexpr std::string_view kAddressAttribute = "adr=";
inline constexpr std::string_view kFileNameAttribute = "filename=\"";

// The length of a tag or attribute text, as the cursor steps over it.
constexpr int32_t LengthOf(std::string_view text) { return static_cast<int32_t>(text.size()); }
constexpr int32_t LengthOf(const NoCaseMarker& tag) { return LengthOf(tag.text()); }

// A tag and the one byte after it: the opening quote of the value its marker ends with
// ("<mem_w size=" and '"'), or the space before its attributes ("<jump" and ' '). That byte is
// stepped over unread.
constexpr int32_t PastTagAndOne(const NoCaseMarker& tag) { return LengthOf(tag) + 1; }

}  // namespace zab
