#include "ui/translations.h"

#include "ui/missing_qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pagimar {

bool InstallPortugueseTranslations(QCoreApplication& app) {
    // Owned by the application, so it lives as long as the texts are used.
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool found = translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil),
                                        QStringLiteral("qt"), QStringLiteral("_"), folder);
    if (found) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
    // Installed last, so asked first: it answers only the texts Qt's catalogue lacks.
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    return found;
}

} // namespace pagimar
