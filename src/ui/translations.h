#pragma once

class QCoreApplication;

namespace pagimar {

// Loads Qt's own Brazilian Portuguese texts (the standard dialogs and buttons), so the
// program speaks one language, and the few of them that Qt's catalogue leaves in English.
// Returns whether Qt's catalogue was found.
bool InstallPortugueseTranslations(QCoreApplication& app);

} // namespace pagimar
