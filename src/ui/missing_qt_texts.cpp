#include "ui/missing_qt_texts.h"

#include <cstring>

namespace pagimar {

namespace {

struct QtText {
    const char* context;
    const char* source;
    const char* portuguese;
};

// As Qt asks for them on this system; the macOS and Windows names never show here.
constexpr QtText kTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "File", "Arquivo"},
    {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
    {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
};

} // namespace

QString MissingQtTexts::translate(const char* context, const char* sourceText,
                                  const char* /*disambiguation*/, int /*n*/) const {
    if (context == nullptr || sourceText == nullptr) {
        return QString();
    }
    for (const QtText& text : kTexts) {
        if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0) {
            return QString::fromUtf8(text.portuguese);
        }
    }
    return QString();
}

} // namespace pagimar
