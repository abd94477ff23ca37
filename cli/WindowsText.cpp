#include "cli/WindowsText.h"

#include <windows.h>

namespace quillet::cli::windows {

namespace {

std::optional<std::wstring> Convert(std::string_view utf8, DWORD flags) {
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int count = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
    if (count <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), count);
    return wide;
}

}  // namespace

std::optional<std::wstring> ToWide(std::string_view utf8) {
    return Convert(utf8, MB_ERR_INVALID_CHARS);
}

std::wstring ToWideLossy(std::string_view utf8) { return Convert(utf8, 0).value_or(L"?"); }

std::string ToUtf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return {};
    std::string out(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), count, nullptr, nullptr);
    return out;
}

}  // namespace quillet::cli::windows
