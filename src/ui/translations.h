#pragma once

class QCoreApplication;

namespace pagimar {

// Loads Qt's own Brazilian Portuguese texts (the standard dialogs and buttons), so the
// program speaks one language. Returns whether they were found.
bool InstallPortugueseTranslations(QCoreApplication& app);

} // namespace pagimar
