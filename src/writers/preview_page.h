#pragma once

#include "writers/fragments.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pagimar {

// Lets the window handle its pending events; the page writer calls it once per measuring
// mark so the window keeps repainting. May be empty.
using ProcessEvents = std::function<void()>;

// The measuring marks stand at 100, 150, ... below AltPerfil + VerPerfil - 10.
int MarkBound(const TLayoutSettings& settings);
int MarkCount(const TLayoutSettings& settings);

// The lines of the preview page. Only the preview carries the measuring marks.
LineList BuildPreviewPage(PageMode mode, const PageInputs& in,
                          const ProcessEvents& processEvents = {});

// "preview.html" inside `outputFolder` (a folder path ending with the separator, or empty
// for the current directory).
std::filesystem::path PreviewPagePath(const std::string& outputFolder);

// Builds the page and writes it to PreviewPagePath(outputFolder). Throws FileError.
void CriarPagina(PageMode mode, const PageInputs& in, const std::string& outputFolder,
                 const ProcessEvents& processEvents = {});

} // namespace pagimar
