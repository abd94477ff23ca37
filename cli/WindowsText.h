// UTF-8 <-> UTF-16 for the Windows API, which takes names and console text as UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet::cli::windows {

// Nothing when `utf8` is not valid UTF-8.
std::optional<std::wstring> ToWide(std::string_view utf8);
// Bytes that are not UTF-8 become U+FFFD.
std::wstring ToWideLossy(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view wide);

}  // namespace quillet::cli::windows
