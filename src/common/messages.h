#pragma once

#include "common/errors.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace pagimar {

// The one table of texts that reach the person when something fails. Every text is one
// Portuguese sentence; a library's own English text never appears in it.

// The usual system causes in Portuguese ("não existe", "sem permissão", ...), for errno.
std::string SystemCauseText(int err);

std::string FileErrorMessage(FileAction action, const std::filesystem::path& path, int err);

// `file` may be empty when the decoder's caller does not know it.
std::string PictureFaultMessage(PictureFault fault, const std::filesystem::path& file,
                                const std::string& detail);

// The sentence for an error that escaped an action: the program's own errors keep their
// text, anything else (out of memory, a library's exception) gets a plain sentence instead
// of its raw text.
std::string MessageForException(const std::exception_ptr& error);

// The warning for a JPEG that decoded only in part.
std::string IncompletePictureMessage(const std::filesystem::path& file);
// A layout picture that is an animation (a GIF of several frames).
std::string AnimatedPictureMessage(const std::filesystem::path& file);

// A picture that is one of the files the program writes beside it.
std::string PictureIsOutputMessage(const std::filesystem::path& picture,
                                   const std::filesystem::path& outputName);

// The status line after a save: the template written and the folder of the pictures to
// upload with it (`imagesFolder` empty when no picture was chosen).
std::string SavedStatusMessage(const std::filesystem::path& templateFile,
                               const std::filesystem::path& imagesFolder);

// The status line after a modern export: what was written.
std::string ExportedStatusMessage(const std::filesystem::path& target);

// A size in bytes as people read it: "245 KB", "1,4 MB" (1024-based, rounded up below a
// megabyte).
std::string WeightText(std::uintmax_t bytes);

// A Blogger theme over kHeavyBloggerThemeBytes: what makes it heavy and what helps.
constexpr std::uintmax_t kHeavyBloggerThemeBytes = 1024 * 1024;
std::string HeavyBloggerThemeMessage(const std::filesystem::path& file, std::uintmax_t bytes);

// An export into a folder that already holds other files: the window's question, and the
// command line's refusal, which cannot ask.
std::string ExportAmongOtherFilesQuestion(const std::filesystem::path& folder);
std::string ExportAmongOtherFilesRefusal(const std::filesystem::path& folder);

// The layout picture a design names is gone.
std::string DesignPictureMissingMessage(const std::filesystem::path& picture);

// The text editor could not be started on the template, or refused to run.
std::string EditorFailedMessage(const std::filesystem::path& file);

// What is wrong with one value of a design file, or of a design about to be written.
enum class DesignFault {
    kMissing,   // the key is absent
    kDuplicate, // the key stands twice in one object
    kNotObject, // a group of values ("settings", "style")
    kNotText,
    kNotTextOrNull, // the picture
    kNotFlag,       // true or false
    kNotWholeNumber,
    kNotChoice,      // an item index or null
    kNotColor,       // "#" and six hexadecimal digits
    kNotBorderStyle, // none, dotted, ...
    kNotTextFont,    // classica, sistema, serifa, mono
    kNotWebAddress,  // "http://..." or "https://..."
    kControlCharacter,
    kNotUtf8,
};

// `action` kRead: the design file is refused; kWrite: the design is not written to it.
// `field` is the value's place in the file ("settings.TextSize").
std::string DesignFieldMessage(FileAction action, const std::filesystem::path& file,
                               const std::string& field, DesignFault fault);
std::string DesignLimitsMessage(FileAction action, const std::filesystem::path& file,
                                const std::string& field, const std::string& value, long long min,
                                long long max);

// A design file that is not JSON; `line` 0 when the place is not known.
std::string DesignNotJsonMessage(const std::filesystem::path& file, std::size_t line,
                                 std::size_t column);
// JSON, but not a design file (its "format" is not ours).
std::string DesignNotOursMessage(const std::filesystem::path& file);
// A design file of a format version newer than `newestKnown`.
std::string DesignNewerVersionMessage(const std::filesystem::path& file, const std::string& version,
                                      int newestKnown);
// The warning for a key the program does not know, ignored on reading.
std::string DesignUnknownKeyMessage(const std::filesystem::path& file, const std::string& field);

// The limits of a design file. A text of `characters` characters where `most` is the limit:
// `action` and `field` as for DesignFieldMessage.
std::string DesignTextTooLongMessage(FileAction action, const std::filesystem::path& file,
                                     const std::string& field, std::size_t characters,
                                     std::size_t most);
// A file of `bytes` bytes (0 when its size is not known, a device or a pipe), over `most`.
std::string DesignFileTooLargeMessage(const std::filesystem::path& file, std::uintmax_t bytes,
                                      std::uintmax_t most);
// More keys the program does not know than a newer version of the format could add.
std::string DesignTooManyUnknownKeysMessage(const std::filesystem::path& file, std::size_t count,
                                            std::size_t most);
// Groups of values inside each other deeper than `most`.
std::string DesignTooDeepMessage(const std::filesystem::path& file, int most);
// A text given on the command line (`name`, as --set names it) over its limit.
std::string TextTooLongMessage(const std::string& name, std::size_t characters, std::size_t most);

// Why text could not be stamped into a picture: the font machinery failed, not the picture.
enum class FontFault {
    kEngine,        // FreeType could not be started
    kConfiguration, // fontconfig's configuration could not be loaded
    kNoFace,        // no scalable face that FreeType can open, for `family`
    kSize,          // the face `family` refused the size asked for
};
std::string FontFaultMessage(FontFault fault, std::string_view family = {});

// Why a picture could not be encoded as JPEG.
enum class EncodeFault {
    kEmptyPicture, // no pixels to encode
    kRefused,      // libjpeg refused for another reason
};
std::string EncodeFaultMessage(EncodeFault fault);

} // namespace pagimar
