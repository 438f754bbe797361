// Test entry point: widgets without a display, a QApplication for the whole run, GoogleTest.
#include "db/rotinas_sqlite.h"
#include "support/banco_teste.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cobranca::db::ativarRotinasSqlite();
    ::testing::InitGoogleTest(&argc, argv);
    const int r = RUN_ALL_TESTS();
    // Databases made for the run go before the application object does.
    teste::limparInstalacoes();
    return r;
}
