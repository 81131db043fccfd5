#include "common/messages.h"

#include <cerrno>
#include <new>

namespace pagimar {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

} // namespace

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
    default:
        return "erro do sistema número " + std::to_string(err);
    }
}

std::string FileErrorMessage(FileAction action, const std::filesystem::path& path, int err) {
    std::string verb;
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
    const std::string subject = file.empty() ? "A imagem" : "O arquivo " + Quoted(file);
    switch (fault) {
    case PictureFault::kNotAPicture:
        return subject + " não é uma imagem JPEG ou GIF.";
    case PictureFault::kDamaged:
        return subject + " está danificado e não pôde ser lido como imagem.";
    case PictureFault::kUnsupported:
        return subject + " usa uma variante de imagem que o programa não lê" +
               (detail.empty() ? std::string() : " (" + detail + ")") + ".";
    case PictureFault::kTooLarge:
        return subject + " é grande demais para o programa" +
               (detail.empty() ? std::string() : " (" + detail + ")") + ".";
    }
    return subject + " não pôde ser lido como imagem.";
}

std::string MessageForException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "Não há memória suficiente para concluir a operação.";
    } catch (const std::filesystem::filesystem_error& e) {
        return FileErrorMessage(FileAction::kWrite, e.path1(), e.code().value());
    } catch (...) {
        return "Ocorreu um erro inesperado; a operação não foi concluída.";
    }
}

std::string IncompletePictureMessage(const std::filesystem::path& file) {
    return "O arquivo " + Quoted(file) + " parece estar incompleto; a parte que falta aparece cinza.";
}

} // namespace pagimar
