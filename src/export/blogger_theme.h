#pragma once

#include "export/page_model.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pagimar {

// Writes the designed page as a Blogger theme in layouts version 3 (widgets at version 2):
// one XML file the person uploads through the theme's restore. The posts block is a section
// holding the Blog widget (Blog1), the profile block a section holding the Profile widget and
// open to more gadgets; the page title is the blog's own. The one b:skin holds the whole style
// sheet, every colour and font a Theme Designer variable, and both composed pictures as
// data: addresses; the file's leading comment says how to swap them for hosted ones.
// A model with a picture address points at the pictures there instead, and they are written
// into BloggerPicturesFolder for the person to upload. Every file is replaced atomically.
// Returns the files written, the theme last. Throws FileError when a file or the folder
// cannot be written.
std::vector<std::filesystem::path> ExportBloggerTheme(const PageModel& model,
                                                      const std::filesystem::path& xmlFile);

// The folder of pictures to host beside `xmlFile`: its name without the extension, then
// kHostedPicturesSuffix ("tema-blogger.xml" gives "tema-blogger-imagens").
std::filesystem::path BloggerPicturesFolder(const std::filesystem::path& xmlFile);
constexpr const char* kHostedPicturesSuffix = "-imagens";

// The theme's text, with the model's composed pictures in it.
std::string BloggerThemeXml(const PageModel& model);

} // namespace pagimar
