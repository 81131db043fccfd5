#pragma once

#include <QTranslator>

namespace pagimar {

// The Portuguese of Qt's own texts that Qt's Brazilian catalogue leaves in English: the kinds
// of entry ("Folder", "Drive", ...) in the file dialogs' Type column. Installed after Qt's
// catalogue, it is asked first and answers only these; every other text goes on to Qt's.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace pagimar
