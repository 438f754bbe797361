#pragma once
// The test installation of the host database: schemas, host routines and (optionally) demo data, on
// SQLite (a folder) or PostgreSQL (schemas in an existing database). Secrets are kept as salted hashes.
#include <QDate>
#include <QString>

namespace cobranca {
class Conexao;
}

namespace cobranca::db {

// Demo data: deterministic for a given seed and base date, so two runs give identical rows.
struct OpcoesDemo {
    bool gerar = false;
    int titulos = 200;
    QDate dataBase = QDate(2026, 12, 15);
    quint32 semente = 20261215;
    bool operator==(const OpcoesDemo&) const = default;
};

// `servidor`: "sqlite:PASTA" (or a folder path), a "postgresql://…" URL or a libpq "chave=valor" text.
// On SQLite `usuario`/`senha` become the installation's login (stored hashed); on PostgreSQL they log in
// to the server, which keeps its own users. Refuses an existing installation.
void instalar(const QString& servidor, const QString& usuario, const QString& senha,
              const QString& senhaPapel, const OpcoesDemo& demo = {});

bool instalacaoExiste(const QString& servidor, const QString& usuario, const QString& senha);
// Removes the installation's files (SQLite) or schemas (PostgreSQL).
void removerInstalacao(const QString& servidor, const QString& usuario, const QString& senha);

// Replaces the stored hash of the role password on an open connection of the installation.
void definirSenhaPapel(Conexao& c, const QString& senhaPapel);

// Upper-case letters and digits from the system's random source (role passwords are 29 long).
QString gerarSenha(int tamanho = 29);
// Hex SHA-256 of salt + secret, as the installation stores it.
QString resumoSenha(const QString& sal, const QString& segredo);

// Fills an empty installation with the demo data (one transaction).
void gerarDemo(Conexao& c, const OpcoesDemo& demo);

// Moves a sequence so its next value is `ultimo` + 1.
void ajustarSequencia(Conexao& c, const QString& sequencia, qint64 ultimo);

} // namespace cobranca::db
