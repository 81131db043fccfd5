/*
 * Checks the sentences shown to the user for system errors, picture faults and exceptions. Each
 * system error number must give a Portuguese cause, while exceptions from outside the program are
 * replaced by a general text and its own errors pass through unchanged.
 */
#include "common/errors.h"
#include "common/messages.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace pagimar {
namespace {

TEST(Messages, SystemCausesArePortuguese) {
    const struct {
        int err;
        const char* says;
    } cases[] = {
        {ENOENT, "não existe"},       {ENOTDIR, "não é uma pasta"}, {EACCES, "sem permissão"},
        {ENOSPC, "disco está cheio"}, {EROFS, "somente leitura"},   {ENAMETOOLONG, "longo demais"},
    };
    for (const auto& c : cases) {
        const std::string text = FileErrorMessage(FileAction::kWrite, "/x/blogger.txt", c.err);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("\"/x/blogger.txt\""), std::string::npos) << text;
        // The system's English texts for ENOENT and ENOTDIR contain "directory", so finding that
        // word would mean the raw text had slipped in.
        EXPECT_EQ(text.find("directory"), std::string::npos) << text;
        EXPECT_EQ(text.back(), '.');
    }
}

TEST(Messages, APictureFaultIsOneSentenceNamingTheFile) {
    const InvalidPicture raw(PictureFault::kNotAPicture, "");
    // The first exception knows the fault but no file. This one takes the fault over and adds the
    // path, which is what the complete sentence needs.
    const InvalidPicture named(raw, "/x/notes.jpg");
    const std::string text = named.what();
    EXPECT_EQ(text, "O arquivo \"/x/notes.jpg\" não é uma imagem JPEG, PNG, GIF ou WebP.");
    EXPECT_EQ(named.Fault(), PictureFault::kNotAPicture);
}

TEST(Messages, ForeignExceptionsNeverShowTheirRawText) {
    const std::string memory = MessageForException(std::make_exception_ptr(std::bad_alloc()));
    EXPECT_EQ(memory.find("bad_alloc"), std::string::npos);
    EXPECT_NE(memory.find("memória"), std::string::npos);
    const std::string other =
        MessageForException(std::make_exception_ptr(std::logic_error("vector::at")));
    // The text given to the exception must not reach the user, not even in part.
    EXPECT_EQ(other.find("vector"), std::string::npos);
    // The program's own errors keep their sentence.
    EXPECT_EQ(MessageForException(std::make_exception_ptr(Refusal("Escolha o tipo do seu blog"))),
              "Escolha o tipo do seu blog");
}

} // namespace
} // namespace pagimar
