/*
 * Sets pt_BR as the default locale on every call, then, once per process and only when an
 * application exists, installs Qt's Portuguese catalogue, deleting the translator when the file
 * does not load.
 */
#include "components/local_brasileiro.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace cobranca {

void instalarLocalBrasileiro() {
    static bool instalado = false;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCoreApplication* app = QCoreApplication::instance();
    if (instalado || !app) return;
    instalado = true;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogo : {"qtbase_pt_BR"}) {
        auto* t = new QTranslator(app);
        if (t->load(QString::fromLatin1(catalogo), pasta))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

} // namespace cobranca
