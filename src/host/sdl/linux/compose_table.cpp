#include "host/sdl/compose_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kolumbra {

namespace {

constexpr const char* composeFileVariable = "XCOMPOSEFILE";
constexpr const char* xLocaleFolder = "/usr/share/X11/locale";  // where Debian's X library looks

enum class Column { left, right };

// In locale.alias and compose.dir as the X library reads them: of the first line whose column
// `from` is `name`, the other column. A line holds "left: right"; '#' begins a comment line.
std::optional<std::string> lookUp(std::string_view text, std::string_view name, Column from) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())) != 0) {
            line.remove_prefix(1);
        }
        const std::size_t colon = line.find(':');
        if (line.empty() || line.front() == '#' || colon == std::string_view::npos) {
            continue;
        }
        const std::string_view left = line.substr(0, colon);
        std::string_view right = line.substr(colon + 1);
        while (!right.empty() && std::isspace(static_cast<unsigned char>(right.front())) != 0) {
            right.remove_prefix(1);
        }
        right = right.substr(0, right.find(':'));
        if (right.empty()) {
            continue;
        }
        if ((from == Column::left ? left : right) == name) {
            return std::string(from == Column::left ? right : left);
        }
    }
    return std::nullopt;
}

// A locale's name as the X library tries it in locale.alias second: the code set in lower case
// without hyphens (pt_BR.UTF-8@euro becomes pt_BR.utf8@euro).
std::string normalized(std::string_view locale) {
    const std::size_t codeSet = std::min(locale.find('.'), locale.find('@'));
    if (codeSet == std::string_view::npos) {
        return std::string(locale);
    }
    const std::size_t modifier = std::min(locale.find('@', codeSet), locale.size());
    std::string name(locale.substr(0, codeSet));
    for (const char c : locale.substr(codeSet, modifier - codeSet)) {
        if (c != '-') {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return name += locale.substr(modifier);
}

bool userChoseATable() {
    if (std::getenv(composeFileVariable) != nullptr || std::getenv("XLOCALEDIR") != nullptr) {
        return true;
    }
    const char* const home = std::getenv("HOME");
    std::error_code error;
    return home != nullptr &&
           std::filesystem::exists(std::filesystem::path(home) / ".XCompose", error);
}

// The locale in which SDL opens the input method: the environment's, which SDL sets for that
// moment, or the program's where the environment names none that is installed.
std::string localeOfTheInputMethod() {
    const std::string program = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "") == nullptr) {
        return std::setlocale(LC_CTYPE, nullptr);
    }
    std::string environment = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_ALL, program.c_str());
    return environment;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool localeReadsComposeTableFile() {
    const std::filesystem::path folder(xLocaleFolder);
    return composeFileOfLocale(localeOfTheInputMethod(), fileText(folder / "locale.alias"),
                               fileText(folder / "compose.dir")) == composeTableFile;
}

}  // namespace

std::string composeFileOfLocale(std::string_view locale, std::string_view localeAlias,
                                std::string_view composeDir) {
    std::optional<std::string> name = lookUp(localeAlias, locale, Column::left);
    if (!name) {
        name = lookUp(localeAlias, normalized(locale), Column::left);
    }
    return lookUp(composeDir, name ? *name : std::string(locale), Column::right).value_or("");
}

ShortComposeTable::ShortComposeTable() {
    if (userChoseATable() || !localeReadsComposeTableFile()) {
        return;
    }
    file_ = memfd_create("kolumbra-compose", MFD_CLOEXEC);
    if (file_ < 0) {
        return;  // the locale's table, read as always
    }
    if (write(file_, composeTable.data(), composeTable.size()) !=
        static_cast<ssize_t>(composeTable.size())) {
        close(file_);
        file_ = -1;
        return;
    }
    setenv(composeFileVariable, ("/proc/self/fd/" + std::to_string(file_)).c_str(), 1);
}

ShortComposeTable::~ShortComposeTable() {
    if (file_ >= 0) {
        unsetenv(composeFileVariable);
        close(file_);
    }
}

}  // namespace kolumbra
