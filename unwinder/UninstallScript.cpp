#include "unwinder/UninstallScript.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "text/Codepages.h"
#include "text/Split.h"

namespace quillet::unwinder {

using quillet::EncodeCp936;
using quillet::SplitKeepingEmpty;

namespace {

bool IsDrive(std::u16string_view component) {
    if (component.size() != 2 || component[1] != u':') return false;
    char16_t letter = component[0];
    return (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
}

// The path of components[0..last] with a backslash after each one: "D:\Program Files\".
std::u16string PathThrough(const std::vector<std::u16string_view>& components, std::size_t last) {
    std::u16string path;
    for (std::size_t i = 0; i <= last; ++i) {
        path += components[i];
        path += u'\\';
    }
    return path;
}

// A double quote cannot be quoted in a batch line, and a control character (a line
// break above all) would split the line or end up in a command as it stands.
bool HoldsUnscriptableCharacter(std::u16string_view text) {
    for (char16_t c : text) {
        if (c < 0x20 || c == 0x7F || c == u'"') return true;
    }
    return false;
}

// Windows drops the dots and spaces at the end of each name in a path ("D:\dot.\Quillet" is
// D:\dot\Quillet), so a path holding such a name would reach another folder.
bool HoldsNameEndingInDotOrSpace(std::u16string_view path) {
    for (std::u16string_view name : SplitKeepingEmpty(path, u"\\")) {
        if (name.ends_with(u'.') || name.ends_with(u' ')) return true;
    }
    return false;
}

std::u16string FirstTwo(std::u16string_view text) { return std::u16string(text.substr(0, 2)); }

UninstallScript Refused(std::string problem) {
    UninstallScript script;
    script.problem = std::move(problem);
    return script;
}

}  // namespace

RemovalTargets FindRemovalTargets(std::u16string_view programFolder) {
    // The components between the backslashes, empty ones kept.
    const std::vector<std::u16string_view> components = SplitKeepingEmpty(programFolder, u"\\");
    RemovalTargets targets;
    // Only a path that starts with a drive can be reached by the script's "D:" and "cd"
    // lines; on a network path the removal would run in whatever folder is current.
    if (!IsDrive(components[0])) return targets;

    std::size_t studio = 0;  // component 0 is the drive, so 0 means "not found"
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (components[i] == StudioFolder) studio = i;
    }
    if (studio == 0) return targets;

    const std::size_t holder = studio - 1;
    if (holder >= 1 && components[holder] == ProductName) {
        targets.CdTarget = PathThrough(components, holder - 1);
        targets.RdTarget = std::u16string(ProductName);
    } else {
        // The holding folder may be shared with other software (or be the drive itself):
        // only the studio folder is known to belong to the installation.
        targets.CdTarget = PathThrough(components, holder);
        targets.RdTarget = std::u16string(StudioFolder);
    }
    return targets;
}

std::u16string SystemDirectoryUpToFirstSpace(std::u16string_view stored) {
    return std::u16string(stored.substr(0, stored.find(u' ')));
}

std::u16string ScriptArgument(std::u16string_view text, bool quoteSpaces) {
    constexpr std::u16string_view kSpecial = u"&|<>^(),;=";
    bool quote = false;
    std::u16string out;
    for (char16_t c : text) {
        if (kSpecial.find(c) != std::u16string_view::npos) quote = true;
        if (quoteSpaces && c == u' ') quote = true;
        out += c;
        if (c == u'%') out += u'%';
    }
    return quote ? u"\"" + out + u"\"" : out;
}

UninstallScript BuildUninstallScript(std::u16string_view programFolder,
                                     std::u16string_view systemDirectory) {
    if (!EncodeCp936(programFolder)) {
        return Refused("the folder path holds characters that code page 936 cannot encode");
    }
    if (HoldsUnscriptableCharacter(programFolder)) {
        return Refused(
            "the folder path holds a double quote or a control character, which a batch "
            "file line cannot hold");
    }
    const std::u16string systemDrive = FirstTwo(systemDirectory);
    if (!EncodeCp936(systemDrive) || HoldsUnscriptableCharacter(systemDrive)) {
        return Refused("the system directory's drive cannot be written into a batch file");
    }

    const RemovalTargets targets = FindRemovalTargets(programFolder);
    if (HoldsNameEndingInDotOrSpace(targets.CdTarget + targets.RdTarget)) {
        return Refused(
            "the folder path holds a folder name that ends in a dot or a space, which Windows "
            "drops from a path in a batch file line, so the script would name another folder");
    }
    // Each line that deletes names what it deletes by its full path: after a cd that fails
    // (no Start-menu folder, say) a plain "rd /s/q Quillet" would act in whatever folder is
    // current and remove a folder of that name there. The cd lines stay as they were.
    const std::u16string product(ProductName);
    UninstallScript script;
    script.lines = {
        ScriptArgument(systemDrive, true),
        u"cd %systemroot%\\system32",
        u"del /q \"%systemroot%\\system32\\actskn43.ocx\"",
        u"cd %userprofile%\\桌面",
        u"del /q \"%userprofile%\\桌面\\" + product + u".lnk\"",
        u"cd %userprofile%\\「开始」菜单\\程序",
        u"rd /s/q \"%userprofile%\\「开始」菜单\\程序\\" + product + u"\"",
        u"cd\\",
        ScriptArgument(FirstTwo(programFolder), true),
    };
    if (!targets.CdTarget.empty()) {
        script.lines.push_back(u"cd " + ScriptArgument(targets.CdTarget, false));
        script.lines.push_back(u"rd /s/q " +
                               ScriptArgument(targets.CdTarget + targets.RdTarget, true));
    } else {
        script.lines.push_back(u"rd /s/q " + ScriptArgument(targets.RdTarget, true));
    }

    for (const std::u16string& line : script.lines) {
        if (line.find(u'!') != std::u16string::npos) {
            return Refused(
                "the folder path holds \"!\", which cmd.exe with delayed expansion on would "
                "take for the start of a variable");
        }
        std::optional<std::string> encoded = EncodeCp936(line);
        if (!encoded) return Refused("a line of the script cannot be encoded in code page 936");
        script.bytes += *encoded;
        script.bytes += "\r\n";
    }
    return script;
}

}  // namespace quillet::unwinder
