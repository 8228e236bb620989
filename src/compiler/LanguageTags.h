#pragma once
// The tags of the ZM4 language as the compiler recognises them, read from the very tables it
// matches source text with, for whoever describes or checks the language (its reference, editor
// support, suggestions for a misspelt tag).

#include <string_view>
#include <vector>

namespace zab {

// The statement tags in the order they are tried: "<medit>", "<mem_r size=", "<mem_w size=", ...
std::vector<std::string_view> StatementTagTexts();

// What a <calc> block takes: its operator tags ("<add/>" ...), then its operand tags
// ("<mem_r size=", "<mem_w size=", "<const data=", "<jump").
std::vector<std::string_view> CalcTagTexts();

}  // namespace zab
