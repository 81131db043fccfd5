/*
 * Turns paths, errno values, fault codes and limits into finished Portuguese sentences. The
 * functions keep no state and print nothing: each returns a new string for its caller to show or
 * to put into an exception. Small helpers supply the shared parts, so that paths, counts, sizes
 * and system causes read alike across the messages. MessageForException is the way in from a
 * stored exception and ends in the same kind of sentence.
 */
#include "common/messages.h"

#include <cerrno>
#include <new>

namespace pagimar {

namespace {

// Marks where the path starts and ends when it holds spaces. A quote inside the path is not
// escaped, so the result is for reading, not for parsing.
std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// A count as Brazilian Portuguese writes it: "10.000".
std::string Count(std::uintmax_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits still to come make whole groups of three: for 10000, at i
        // = 2 three digits are left, which gives "10.000". The test of i keeps a dot from the
        // front when the length itself is a multiple of three, as in 100.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += '.';
        }
        grouped += digits[i];
    }
    return grouped;
}

// Gives the opening of a sentence, up to a colon and a space; the caller adds a lower-case clause
// and the full stop. Only kWrite gets the wording for a design that was not saved; any other
// action reads as a refused file.
std::string DesignSubject(FileAction action, const std::filesystem::path& file) {
    return action == FileAction::kWrite ? "O design não foi gravado em " + Quoted(file) + ": "
                                        : "O arquivo de design " + Quoted(file) + " foi recusado: ";
}

} // namespace

// The result is a clause to follow a colon: FileErrorMessage puts ": " before it and "." after it,
// so a new cause needs neither a capital nor a full stop.
std::string SystemCauseText(int err) {
    switch (err) {
    case ENOENT:
        return "o arquivo ou a pasta não existe";
    case ENOTDIR:
        return "uma parte do caminho não é uma pasta";
    case EISDIR:
        return "o nome é de uma pasta";
    case EACCES:
    case EPERM:
        return "sem permissão";
    // A used-up quota is told as a full disk, though the disk itself may have room.
    case ENOSPC:
    case EDQUOT:
        return "o disco está cheio";
    case EROFS:
        return "o sistema de arquivos é somente leitura";
    case ENAMETOOLONG:
        return "o nome é longo demais";
    case EEXIST:
        return "já existe um arquivo com esse nome";
    case EIO:
        return "erro de leitura ou gravação no disco";
    case ENOMEM:
        return "falta memória";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    // Any other value, 0 included, is shown as its number, so that the cause can still be looked
    // up.
    default:
        return "erro do sistema número " + std::to_string(err);
    }
}

std::string FileErrorMessage(FileAction action, const std::filesystem::path& path, int err) {
    std::string verb;
    // There is no default label, so a compiler that checks enum switches can point out an action
    // added without a text here.
    switch (action) {
    case FileAction::kRead:
        verb = "Não foi possível ler o arquivo ";
        break;
    case FileAction::kWrite:
        verb = "Não foi possível gravar o arquivo ";
        break;
    case FileAction::kCreateFolder:
        verb = "Não foi possível criar a pasta ";
        break;
    }
    return verb + Quoted(path) + ": " + SystemCauseText(err) + ".";
}

std::string PictureFaultMessage(PictureFault fault, const std::filesystem::path& file,
                                const std::string& detail) {
    // Without a file name the sentence speaks of the picture itself rather than showing an empty
    // pair of quotes.
    const std::string subject = file.empty() ? "A imagem" : "O arquivo " + Quoted(file);
    switch (fault) {
    case PictureFault::kNotAPicture:
        return subject + " não é uma imagem JPEG, PNG, GIF ou WebP.";
    case PictureFault::kDamaged:
        return subject + " está danificado e não pôde ser lido como imagem.";
    // The detail goes in parentheses before the full stop; when it is empty the parentheses are
    // left out with it.
    case PictureFault::kUnsupported:
        return subject + " usa uma variante de imagem que o programa não lê" +
               (detail.empty() ? std::string() : " (" + detail + ")") + ".";
    case PictureFault::kTooLarge:
        return subject + " é grande demais para o programa" +
               (detail.empty() ? std::string() : " (" + detail + ")") + ".";
    }
    // Reached only with a value outside the enumerators above; it keeps the function from ending
    // without a return.
    return subject + " não pôde ser lido como imagem.";
}

// Rethrows the stored exception so that the catch clauses can sort it by type. The pointer must
// not be null, as std::rethrow_exception requires. An exception thrown while a handler builds its
// text, such as a failed allocation, still reaches the caller.
std::string MessageForException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "Não há memória suficiente para concluir a operação.";
    } catch (const std::filesystem::filesystem_error& e) {
        // The exception does not tell which action failed, so the sentence is worded as a failed
        // write. Only the first path is named, even when the operation had two, and the code's
        // value is read as an errno.
        return FileErrorMessage(FileAction::kWrite, e.path1(), e.code().value());
    } catch (...) {
        return "Ocorreu um erro inesperado; a operação não foi concluída.";
    }
}

std::string IncompletePictureMessage(const std::filesystem::path& file) {
    return "O arquivo " + Quoted(file) +
           " parece estar incompleto; a parte que falta aparece cinza.";
}

std::string AnimatedPictureMessage(const std::filesystem::path& file) {
    return "O arquivo " + Quoted(file) + " é uma animação: só o primeiro quadro é usado.";
}

std::string PictureIsOutputMessage(const std::filesystem::path& picture,
                                   const std::filesystem::path& outputName) {
    return "O arquivo " + Quoted(picture) + " é o arquivo " + Quoted(outputName) +
           " que o programa grava nesta pasta; dê outro nome à imagem do layout.";
}

std::string SavedStatusMessage(const std::filesystem::path& templateFile,
                               const std::filesystem::path& imagesFolder) {
    if (imagesFolder.empty()) {
        return "Modelo gravado em " + Quoted(templateFile) + ".";
    }
    return "Modelo gravado em " + Quoted(templateFile) + "; envie as imagens da pasta " +
           Quoted(imagesFolder) + " junto com ele.";
}

std::string ExportedStatusMessage(const std::filesystem::path& target) {
    return "Exportado para " + Quoted(target) + ".";
}

std::string WeightText(std::uintmax_t bytes) {
    if (bytes < 1024 * 1024) {
        // Adding 1023 before the division rounds up, so a file of 1 byte shows as "1 KB" and only
        // an empty one as "0 KB". One byte short of a megabyte gives "1024 KB".
        return std::to_string((bytes + 1023) / 1024) + " KB";
    }
    // One decimal, with the comma.
    const std::uintmax_t tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
    // The size is held as a whole number of tenths, rounded to the nearest by the half megabyte
    // added above, so no floating point or locale is involved. For 1500000 bytes, tenths is 14 and
    // the text is "1,4 MB".
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

// Does not compare the size with kHeavyBloggerThemeBytes itself; whether the theme is heavy enough
// to mention is the caller's decision.
std::string HeavyBloggerThemeMessage(const std::filesystem::path& file, std::uintmax_t bytes) {
    return "O tema " + Quoted(file) + " tem " + WeightText(bytes) +
           ", porque as imagens vão dentro dele. Para um tema mais leve, use uma imagem do "
           "layout mais estreita, ou hospede as imagens: informe onde em \"Arquivo > Exportar > "
           "Dados de publicação\" (Endereço das imagens) e exporte de novo; o tema passa a "
           "apontar para elas, gravadas numa pasta ao lado dele para você enviar.";
}

std::string ExportAmongOtherFilesQuestion(const std::filesystem::path& folder) {
    return "A pasta " + Quoted(folder) + " já tem outros arquivos. Exportar assim mesmo?";
}

std::string ExportAmongOtherFilesRefusal(const std::filesystem::path& folder) {
    return "A pasta " + Quoted(folder) +
           " já tem outros arquivos; nada foi exportado. Escolha uma pasta vazia, nova ou de uma "
           "exportação anterior do mesmo tema.";
}

std::string DesignPictureMissingMessage(const std::filesystem::path& picture) {
    return "A imagem do layout " + Quoted(picture) +
           " que o projeto indica não existe mais; escolha a imagem de novo.";
}

std::string EditorFailedMessage(const std::filesystem::path& file) {
    return "O modelo foi gravado em " + Quoted(file) +
           ", mas o editor de texto não pôde ser aberto; abra o arquivo em um editor de texto.";
}

// Joins the opening for the action, the quoted field name and one clause for the fault. The field
// is shown as passed, dots included, so the person can find the value in its group.
std::string DesignFieldMessage(FileAction action, const std::filesystem::path& file,
                               const std::string& field, DesignFault fault) {
    const std::string subject = DesignSubject(action, file);
    const std::string name = "\"" + field + "\"";
    switch (fault) {
    case DesignFault::kMissing:
        return subject + "falta o campo " + name + ".";
    case DesignFault::kDuplicate:
        return subject + "o campo " + name + " aparece mais de uma vez.";
    case DesignFault::kNotObject:
        return subject + "o campo " + name + " deve ser um grupo de valores entre chaves.";
    case DesignFault::kNotText:
        return subject + "o campo " + name + " deve ser um texto entre aspas.";
    case DesignFault::kNotTextOrNull:
        return subject + "o campo " + name + " deve ser um texto entre aspas ou null.";
    case DesignFault::kNotFlag:
        return subject + "o campo " + name + " deve ser true ou false.";
    case DesignFault::kNotWholeNumber:
        return subject + "o campo " + name + " deve ser um número inteiro.";
    // Differs from the whole number case because null is allowed here. An index that is a number
    // but out of range is told by DesignLimitsMessage instead.
    case DesignFault::kNotChoice:
        return subject + "o campo " + name + " deve ser um número inteiro ou null.";
    case DesignFault::kNotColor:
        return subject + "o campo " + name + " deve ser uma cor no formato \"#RRGGBB\".";
    // The words are spelled out here, while Rules::BorderStyle accepts whatever BorderStyleWord
    // lists, so a style added there must be added to this sentence too.
    case DesignFault::kNotBorderStyle:
        return subject + "o campo " + name +
               " deve ser um estilo de borda: none, dotted, dashed, solid, double, groove, "
               "ridge, inset ou outset.";
    // The same holds for the font names, which Rules::TextFont checks with FindTextFont.
    case DesignFault::kNotTextFont:
        return subject + "o campo " + name +
               " deve ser uma fonte do texto: classica, sistema, serifa ou mono.";
    case DesignFault::kNotWebAddress:
        return subject + "o campo " + name +
               " deve ser um endereço que comece com http:// ou https://, sem espaços nem aspas.";
    case DesignFault::kControlCharacter:
        return subject + "o campo " + name +
               " contém um caractere de controle (quebra de linha, tabulação ou outro).";
    case DesignFault::kNotUtf8:
        return subject + "o campo " + name + " não é um texto UTF-8 válido.";
    }
    return subject + "o campo " + name + " tem um valor inválido.";
}

std::string DesignLimitsMessage(FileAction action, const std::filesystem::path& file,
                                const std::string& field, const std::string& value, long long min,
                                long long max) {
    // The value comes as text because a design file can hold a number too large for long long,
    // such as 18446744073709551615; the reader passes its JSON text and it is shown unchanged. The
    // limits are printed without the dots that Count puts in.
    const std::string subject = DesignSubject(action, file);
    return subject + "o campo \"" + field + "\" vale " + value + ", fora dos limites de " +
           std::to_string(min) + " a " + std::to_string(max) + ".";
}

std::string DesignNotJsonMessage(const std::filesystem::path& file, std::size_t line,
                                 std::size_t column) {
    const std::string where = line == 0 ? std::string()
                                        : " (erro na linha " + std::to_string(line) + ", coluna " +
                                              std::to_string(column) + ")";
    return "O arquivo de design " + Quoted(file) + " foi recusado: o texto não é JSON válido" +
           where + ".";
}

// DesignFromJson uses this for a root that is not an object, for an absent "format" and for one
// with another value, so the sentence says what the field must be and not what was found. The
// expected name is written out here and has to agree with kDesignFormat.
std::string DesignNotOursMessage(const std::filesystem::path& file) {
    return "O arquivo " + Quoted(file) +
           " não é um arquivo de design do Pagimar: o campo \"format\" deve ser "
           "\"pagimar-design\".";
}

// The version is taken as text so that a number beyond the range of int can still be shown as the
// file has it.
std::string DesignNewerVersionMessage(const std::filesystem::path& file, const std::string& version,
                                      int newestKnown) {
    return "O arquivo de design " + Quoted(file) + " foi recusado: o campo \"version\" diz " +
           "que ele é da versão " + version + " do formato, mais nova que a versão " +
           std::to_string(newestKnown) + " que este programa lê; atualize o programa.";
}

// A warning and not a refusal: reading goes on, and one such sentence is added to the result for
// each unknown key.
std::string DesignUnknownKeyMessage(const std::filesystem::path& file, const std::string& field) {
    return "O arquivo de design " + Quoted(file) + " tem o campo desconhecido \"" + field +
           "\", que foi ignorado.";
}

// Both numbers are characters, not bytes, and go through Count, so a text one over a limit of
// 10000 reads "10.001" against "10.000".
std::string DesignTextTooLongMessage(FileAction action, const std::filesystem::path& file,
                                     const std::string& field, std::size_t characters,
                                     std::size_t most) {
    return DesignSubject(action, file) + "o campo \"" + field + "\" tem " + Count(characters) +
           " caracteres, mais que o limite de " + Count(most) + ".";
}

std::string DesignFileTooLargeMessage(const std::filesystem::path& file, std::uintmax_t bytes,
                                      std::uintmax_t most) {
    // A size of 0 means unknown, so the text can only say that the file holds more than the limit.
    // ReadDesignFile also passes 0 when the size asked first was within the limit but the reading
    // went past it, as with a file that grew meanwhile.
    const std::string size = bytes == 0 ? "mais de " + WeightText(most) : WeightText(bytes);
    return DesignSubject(FileAction::kRead, file) + "ele tem " + size + ", e um arquivo de " +
           "design tem no máximo " + WeightText(most) + " (um design ocupa poucos KB).";
}

// The count is the total over the objects read, not that of a single group; DesignFromJson gives
// this in place of the separate warnings.
std::string DesignTooManyUnknownKeysMessage(const std::filesystem::path& file, std::size_t count,
                                            std::size_t most) {
    return DesignSubject(FileAction::kRead, file) + "ele tem " + Count(count) +
           " campos desconhecidos, mais que o limite de " + Count(most) +
           ", e não parece ser um design do Pagimar.";
}

std::string DesignTooDeepMessage(const std::filesystem::path& file, int most) {
    return DesignSubject(FileAction::kRead, file) + "ele tem grupos de valores uns dentro dos " +
           "outros em mais de " + std::to_string(most) +
           " níveis, e não parece ser um design do Pagimar.";
}

// No file is involved, so the sentence does without DesignSubject; the name is put in without
// quotes.
std::string TextTooLongMessage(const std::string& name, std::size_t characters, std::size_t most) {
    return "O texto de " + name + " tem " + Count(characters) +
           " caracteres, mais que o limite de " + Count(most) + ".";
}

std::string FontFaultMessage(FontFault fault, std::string_view family) {
    // Used only by the faults that concern a particular font. With the default empty family those
    // sentences would show a bare pair of quotes, so their callers should pass one. The explicit
    // std::string is needed to join a string_view with +.
    const std::string named = "\"" + std::string(family) + "\"";
    switch (fault) {
    case FontFault::kEngine:
        return "O mecanismo de fontes (FreeType) não pôde ser iniciado; o texto não foi gravado "
               "na imagem.";
    case FontFault::kConfiguration:
        return "A configuração de fontes (fontconfig) não pôde ser carregada; o texto não foi "
               "gravado na imagem.";
    case FontFault::kNoFace:
        return "Nenhuma fonte utilizável foi encontrada para " + named +
               ": não há fonte escalável instalada que possa ser aberta.";
    case FontFault::kSize:
        return "A fonte " + named + " não pôde ser usada no tamanho pedido.";
    }
    return "A fonte " + named + " não pôde ser usada.";
}

std::string EncodeFaultMessage(EncodeFault fault) {
    switch (fault) {
    case EncodeFault::kEmptyPicture:
        return "Não foi possível codificar a imagem JPEG: a imagem está vazia.";
    case EncodeFault::kRefused:
        return "Não foi possível codificar a imagem JPEG.";
    }
    // For a value outside the enumerators, the same general sentence as kRefused.
    return "Não foi possível codificar a imagem JPEG.";
}

} // namespace pagimar
