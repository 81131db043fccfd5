// TOML basic strings for the Hugo theme's files. That Hugo reads them back as the same texts is
// proven by tests/hugo, which builds the theme's example site.

#include "export/toml_string.h"

#include <gtest/gtest.h>
#include <string>

namespace pagimar {
namespace {

TEST(TomlString, EscapesWhatTomlRequiresAndKeepsEveryOtherCharacter) {
    const struct {
        std::string text;
        std::string toml;
    } cases[] = {
        {"", "\"\""},
        {"Meu Blog", "\"Meu Blog\""},
        {"Diz \"oi\"", "\"Diz \\\"oi\\\"\""},
        {"C:\\temp\\", "\"C:\\\\temp\\\\\""},
        {"a\tb\nc\rd\be\ff", "\"a\\tb\\nc\\rd\\be\\ff\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1F\x7F", "\"\\u0001\\u001F\\u007F\""},
        // Braces, angle brackets, apostrophes and # mean nothing inside a basic string.
        {"{{ .Title }} <script>'#'</script>", "\"{{ .Title }} <script>'#'</script>\""},
        {"Diário é 🎉 \xEF\xBF\xBD", "\"Diário é 🎉 \xEF\xBF\xBD\""},
        // A byte of no UTF-8 character, and a sequence cut short, become U+FFFD.
        {"a\xFF"
         "b",
         "\"a\\uFFFDb\""},
        {"fim \xE2\x82", "\"fim \\uFFFD\\uFFFD\""},
        // C1 controls are characters TOML takes as they are.
        {"\xC2\x85", "\"\xC2\x85\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TomlString(c.text), c.toml) << c.text;
    }
}

} // namespace
} // namespace pagimar
