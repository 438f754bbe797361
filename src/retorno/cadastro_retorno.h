#pragma once
// What the return windows, the import and processing ask of the register: whether a return was processed,
// the accounts a typed number names, an account's remittance type, and what a staged line shows of its
// title and account. Each question is stated here once.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace cobranca {
class Conexao;
}

namespace cobranca::retorno {

// A return is processed once one of its log entries says so.
bool RetornoProcessado(Conexao& c, qint64 sequencialRetorno);

// Keys of the accounts with that number of the company (any company for 0) at the bank (any bank for 0),
// in key order.
QList<qint64> ContasPorNumero(Conexao& c, const QString& numeroConta, int empresa, int banco);

// TIPO_REMESSA of an account, trimmed; empty without the account.
QString TipoRemessaConta(Conexao& c, qint64 sequencialContaCorrente);
// TIPO_REMESSA of the return's account: the register row's key, or, without one, the first account (by key)
// with that number of the company at the bank.
QString BuscaTipoRemessaConta(Conexao& c, qint64 sequencialContaCorrente, const QString& numeroConta,
                              int empresa, int banco);

// qryContaCorrente: the active account with that number at the bank's agencies of the company or one of
// its branches (only the given key when not 0), and how many such accounts there are.
struct ContaAtivaRetorno {
    qint64 SEQUENCIAL_CONTA_CORRENTE = 0;
    QString NOME;
    std::optional<int> LAYOUT_RETORNO;
    int UTILIZA_COBREBEMX = 0;
    int QTDE = 0;
};
std::optional<ContaAtivaRetorno> qryContaCorrente(Conexao& c, int banco, int empresa,
                                                  const QString& numeroConta, qint64 chave);

// The account columns a staged line shows, by key.
struct ContaDaLinha {
    qint64 SEQUENCIAL_CONTA_CORRENTE = 0;
    QString NUMERO_CONTA, DIGITO, CODIGO_AGENCIA, DIGITO_AGENCIA;
};
std::optional<ContaDaLinha> BuscaContaDaLinha(Conexao& c, qint64 sequencialContaCorrente);

// The searches a line's key columns open: titles and active accounts of the bank.
QString sqlPesquisaTitulos(int banco);
QString sqlPesquisaContas(int banco);
// The search of the return's own account: active accounts of the bank of the company or its branches.
QString sqlPesquisaContasDaEmpresa(int banco, int empresa);

// The title's settlement date; invalid without title or settlement.
QDate DataBaixaTitulo(Conexao& c, qint64 titulo);

} // namespace cobranca::retorno
