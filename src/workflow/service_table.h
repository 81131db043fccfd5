#pragma once

#include "writers/templates.h"

#include <optional>

namespace pagimar {

// One blog service: its item in the service choice box, its template file and writer.
struct ServiceEntry {
    const char* item;
    const char* templateFileName;
    void (*writer)(const PageInputs&, LineList&);
};

// The service of a NomeBlog item index, or nothing for -1 or any other index.
std::optional<ServiceEntry> ServiceForIndex(int nomeBlogIndex);

// The item index of a service name in any letter case ("blogger", "UOL"), or -1.
int ServiceIndexByName(std::string_view name);

} // namespace pagimar
