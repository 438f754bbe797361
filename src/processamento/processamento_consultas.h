#pragma once
// The single-row lookups processing runs per line (and the few it runs once per run). Each runs on the
// processing connection, so inside the run's transaction it sees what the run already wrote, and
// (read committed) what other connections committed.
#include "processamento/processamento_linha.h"
#include "retorno/cadastro_retorno.h"
#include "retorno/instrucao_banco.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

namespace cobranca {
class Conexao;
}

namespace cobranca::processamento {

// Q_Titulo: the title's settlement date, and with it, from the same row, what BuscaBorderoTitulo and
// RetornadoCartCobranca read. On engines with row locks the row stays locked until the end of the run, so
// a second run touching the same title waits for this one and then sees its settlement.
struct TituloProcessamento {
    bool existe = false;
    QDate DATA_BAIXA;
    qint64 SEQUENCIAL_BORDERO = 0;          // BuscaBorderoTitulo: 0 without title or bordero
    qint64 RETORNADO_CARTEIRA_COBRANCA = 0; // RetornadoCartCobranca: 0 without title or mark
};
// Q_Titulo for the titles of a return's lines from key `de` to key `ate`, by title; a title without a row
// is absent. `travar`: lock the rows (a run that read them once in this transaction has them locked).
QHash<qint64, TituloProcessamento> Q_Titulos(Conexao& c, qint64 retorno, qint64 de, qint64 ate,
                                             bool travar = true);

// Q_BorderoDados: the bordero with its factoring company and bank.
struct BorderoDados {
    qint64 SEQUENCIAL_BORDERO = 0;
    std::optional<qint64> CODIGO_FACTORING;
    QString RAZAO_SOCIAL; // the factoring's
    std::optional<qint64> CODIGO_EMPRESA;
    std::optional<qint64> CODIGO_BANCO;
    QString NOME; // the bank's
};
std::optional<BorderoDados> Q_BorderoDados(Conexao& c, qint64 bordero);

// codigo_tipo_baixa of the account rules (PPL_CONTA_CORRENTE_RETORNO with account, title, carteira);
// 0 when there is no row or no value.
qint64 BuscaTipoBaixaContaRetorno(Conexao& c, std::optional<qint64> carteira, std::optional<qint64> conta,
                                  qint64 titulo);
// The settlement type configured for a factoring company under the company's parameters, else the
// parameters' own; 0 without a parameters row.
qint64 BuscaTipoBaixaFactoring(Conexao& c, qint64 factoring, std::optional<qint64> empresa);
// 1 when the settlement type records an invoice receipt (TIPO 'N').
int TipoBaixaRecebimentoFatura(Conexao& c, qint64 tipo);

// What a bank occurrence means for the host, asked as the import frame asks it.
using retorno::BuscaInstrucaoBanco;
using retorno::BuscaInstrucaoBancoComComplemento;
using retorno::InstrucaoRetornada;
using retorno::RetornaTitCartCobranca;

// Q_ValidaInstrucao: the complement must convert to the instruction's complement type (D a date
// DD/MM/AAAA, N a number); a missing complement counts as "-". Throws Erro when it does not.
void Q_ValidaInstrucao(Conexao& c, qint64 instrucao, const QString& complemento);
// The conversion check itself, for a complement type already read.
void validarComplemento(qint64 instrucao, const QString& tipoComplemento, const QString& complemento);

// For PlugBoleto lines.
bool ExisteInstrucaoTitulo(Conexao& c, qint64 instrucao, qint64 titulo);
void AtualizaDataInstrucaoTitulo(Conexao& c, qint64 titulo, qint64 instrucao);

using retorno::BuscaTipoRemessaConta;

// qryParametros for a company; empty rules without a row.
ParametrosEmpresa qryParametros(Conexao& c, int empresa);

} // namespace cobranca::processamento
