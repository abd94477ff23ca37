#pragma once

#include <string_view>

// Lines 2 to 8 of every uninstall script, in code page 936 with their CR LF:
// 桌面 D7C0 C3E6, 「开始」菜单 A1B8 BFAA CABC A1B9 B2CB B5A5, 程序 B3CC D0F2. Each deleting
// line names what it deletes by its full path.
inline constexpr std::string_view kFixedLinesCp936 =
    "cd %systemroot%\\system32\r\n"
    "del /q \"%systemroot%\\system32\\actskn43.ocx\"\r\n"
    "cd %userprofile%\\\xD7\xC0\xC3\xE6\r\n"
    "del /q \"%userprofile%\\\xD7\xC0\xC3\xE6\\Quillet.lnk\"\r\n"
    "cd %userprofile%\\\xA1\xB8\xBF\xAA\xCA\xBC\xA1\xB9\xB2\xCB\xB5\xA5\\\xB3\xCC\xD0\xF2\r\n"
    "rd /s/q "
    "\"%userprofile%"
    "\\\xA1\xB8\xBF\xAA\xCA\xBC\xA1\xB9\xB2\xCB\xB5\xA5\\\xB3\xCC\xD0\xF2\\Quillet\"\r\n"
    "cd\\\r\n";
