#pragma once
// The database side of the boleto service: the return's token, the title and instruction lookups, and
// the two kinds of staged line a consult writes to NORVA_FIN.ARQUIVO_RETORNO. One statement each, bound
// parameters only, each committing on its own (a consult that ends early keeps what it wrote).
#include <QDate>
#include <QString>
#include <QVariant>

namespace cobranca {
class Conexao;
}

namespace cobranca::plugboleto {

// The return header row as the register gives it.
struct RetornoPlugBoleto {
    int sequencialRetorno = 0;
    int codigoEmpresa = 0;
    int codigoBanco = 0;
    int sequencialContaCorrente = 0;
};

// TOKEN_RETORNO_PLUGBOLETO of the return; empty when null.
QString BuscaTokenRetornoPlugBoleto(Conexao& c, int sequencialRetorno);
void GravaTokenRetornoPlugBoleto(Conexao& c, int sequencialRetorno, const QString& token);

// Title keys, 0 when no title is found.
int BuscaTituloPorNumeroBanco(Conexao& c, const QString& numeroBanco);
int LocalizaTituloPorNossoNumero(Conexao& c, const QString& nossoNumero, int codigoBanco);

// The internal instruction of a service movement code; fails with the message the user acts on when the
// instruction table has none.
int BuscaInstrucaoOcorrenciaPlugBoleto(Conexao& c, qint64 ocorrencia);
// Whether an internal instruction settles the title at the bank (LIQUIDA_TITULO of the bank's return
// occurrence mapped to it).
bool InstrucaoLiquidaTitulo(Conexao& c, int instrucao, int codigoBanco);

void AtualizaDespesasTitulo(Conexao& c, double despesas, int titulo);

bool ExisteNossoNumeroArquivoRetorno(Conexao& c, int sequencialRetorno, const QString& nossoNumero);
void ExcluiNossoNumeroArquivoRetorno(Conexao& c, int sequencialRetorno, const QString& nossoNumero);

// Account and agency numbers of the return's account, for titles the service did not conciliate
// (0 for a missing row or digit).
struct ContaRetorno {
    qint64 numeroConta = 0;
    qint64 digitoConta = 0;
    qint64 codigoAgencia = 0;
    qint64 digitoAgencia = 0;
};
ContaRetorno BuscaContaRetorno(Conexao& c, int sequencialContaCorrente);

// One movement of a conciliated bill.
struct TituloConciliado {
    int sequencialRetorno = 0;
    int codigoEmpresa = 0;
    bool executaMovBancario = false;
    double valorPago = 0, valorTitulo = 0, valorDespesa = 0, valorAcrescimo = 0, valorDesconto = 0;
    QString complemento; // empty: none
    QString seuNumero, nossoNumero, numeroTitulo;
    qint64 numeroConta = 0, digitoConta = 0, numeroAgencia = 0, digitoAgencia = 0;
    int sequencialTitulo = 0;
    int sequencialContaCorrente = 0;
    qint64 carteira = 0;
    int codigoOcorrencia = 0;
    QString descricaoOcorrencia;
    QDate dataOperacao, dataCredito, dataMovimento;
};

// A title of the file the service did not match to a registered bill.
struct TituloNaoConciliado {
    int sequencialRetorno = 0;
    int codigoEmpresa = 0;
    bool executaMovBancario = false;
    double valorPago = 0, valorDespesa = 0;
    QString seuNumero, nossoNumero, numeroTitulo;
    ContaRetorno conta;
    int sequencialTitulo = 0;
    int sequencialContaCorrente = 0;
    int codigoOcorrencia = 0;
    QString descricaoOcorrencia;
    QDate dataOperacao, dataCredito, dataMovimento;
};

void InsereTituloConciliado(Conexao& c, const TituloConciliado& t);
void InsereTituloNaoConciliado(Conexao& c, const TituloNaoConciliado& t);

} // namespace cobranca::plugboleto
