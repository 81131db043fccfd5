/*
 * Ties each blog service to its template file and writer through its position in one table. The
 * name search yields a position, which the index lookup turns into the entry.
 */
#include "workflow/service_table.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pagimar {

namespace {
// Row order is the index contract: moving a row changes which writer an index selects.
const std::array<ServiceEntry, 5> kServices = {{
    {"Blig", "blig.txt", &CriarBlig},
    {"Blogger", "blogger.txt", &CriarBlogger},
    {"Theblog", "theblog.txt", &CriarTheblog},
    {"Uol", "uol.txt", &CriarUol},
    {"Weblogger", "weblogger.txt", &CriarWeblog},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal, given only b.begin(), would read past a shorter
    // b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

std::optional<ServiceEntry> ServiceForIndex(int nomeBlogIndex) {
    if (nomeBlogIndex < 0 || nomeBlogIndex >= static_cast<int>(kServices.size())) {
        return std::nullopt;
    }
    return kServices[static_cast<std::size_t>(nomeBlogIndex)];
}

int ServiceIndexByName(std::string_view name) {
    for (std::size_t i = 0; i < kServices.size(); ++i) {
        if (EqualsIgnoringCase(name, kServices[i].item)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace pagimar
