#pragma once
// Test installations of the host database on every engine available, and a way to run a suite on
// each: SQLite always, PostgreSQL when COBRANCA_TEST_PG holds an admin conninfo
// (e.g. "host=/tmp port=55432 user=postgres dbname=postgres").
//
//   class MeuTeste : public teste::BancoTeste {};
//   TEST_P(MeuTeste, Algo) {
//       auto inst = teste::criarInstalacao(motor(), {.gerar = true});
//       auto con = teste::conectar(inst);
//       ...
//   }
//   INSTANCIAR_MOTORES(MeuTeste);
#include "db/instalador.h"
#include "session/conexao.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace teste {

std::vector<cobranca::Motor> motores();
std::string nomeMotor(const ::testing::TestParamInfo<cobranca::Motor>& info);

struct Instalacao {
    cobranca::Motor motor = cobranca::Motor::SQLite;
    QString servidor; // "sqlite:PASTA" or a libpq conninfo naming the test database
    QString usuario;
    QString senha;
    QString senhaPapel; // written to the run's settings file (COBRANCA_CONFIG) when connecting
    // The DBSyncXE settings text for this installation.
    QString textoConexao(int empresa = 1) const;
};

// A fresh installation on every call (SQLite: a temporary folder; PostgreSQL: a new database dropped
// at the end of the run). Copied from a per-run template, so creating many costs little.
Instalacao criarInstalacao(cobranca::Motor motor, const cobranca::db::OpcoesDemo& demo = {});

// An open connection after the library's own session set-up (role, NLS, company).
std::unique_ptr<cobranca::Conexao> conectar(const Instalacao& inst, int empresa = 1);

// Points COBRANCA_CONFIG at the run's private settings file and writes the role password into it.
void configurarSenhaPapel(const QString& senhaPapel);
// Path of the run's private settings file.
QString arquivoConfiguracao();

// Drops the run's PostgreSQL databases and removes its folders (test_main calls it at the end).
void limparInstalacoes();

// Named values bound to a statement of a test.
using Parametros = std::initializer_list<std::pair<const char*, QVariant>>;
// Runs a statement with its parameters bound by name.
void executar(cobranca::Conexao& con, const QString& sql, Parametros parametros = {});
// The first column of the first row, or null when there is no row.
QVariant valor(cobranca::Conexao& con, const QString& sql, Parametros parametros = {});

// Saves a picture of `w` next to the test program (build/tests), whatever folder the test runs from;
// false when it cannot be written.
bool salvarCaptura(QWidget& w, const QString& nome);

class BancoTeste : public ::testing::TestWithParam<cobranca::Motor> {
protected:
    cobranca::Motor motor() const { return GetParam(); }
};

} // namespace teste

#define INSTANCIAR_MOTORES(Suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::ValuesIn(::teste::motores()), ::teste::nomeMotor)
