#pragma once
// A small installation whose every row the return tests know, and hand-made return lines.
#include "retorno/arquivo_retorno_detalhe.h"
#include "session/conexao.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"

#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

namespace teste_retorno {

// Accounts (NORVA_FIN.CONTA_CORRENTE) of the fixture.
enum Conta : int {
    ContaBradesco = 100,     // 0012345-6, agency 01234-5, identification 00090123400123456, code 4466911
    ContaCaucionada = 101,   // 0054321-0, cobrança caucionada
    ContaComCredito = 102,   // 0077777-1, credit account 103
    ContaCredito = 103,      // 0088888-2
    ContaComRegra = 104,     // 0099999-3, account rule: settles in 105, history 60, settlement type 7
    ContaLiquidacao = 105,   // 0011111-4
    ContaBrasil = 200,       // Banco do Brasil 00011113-X, agency 3344-8
    ContaSemValidacao = 106, // 0022222-5, no file-name check
};

// Titles (NORVA_FIN.TITULO_RECEBER).
enum Titulo : int {
    TituloSimples = 5001,    // 100.00, bank number "12345", due 10/03/2024
    TituloDesconto = 5002,   // 100.00, 10% discount until 20/03/2024, no bank number, due 25/03/2024
    TituloImpresso = 5003,   // bank number 77, carteira 09 printed by the company
    TituloBaixado = 5004,    // as 5003 but settled
    TituloAbatimento = 6001, // company 2, whose discounts need a rebate instruction that is missing
    TituloBrasil = 7001,     // Banco do Brasil, 250.00, bank number "11122450000000290"
};

class FixtureRetorno : public teste::BancoTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    void executar(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> binds = {});
    QVariant valor(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> binds = {});
    void inserir(const char* tabela, std::initializer_list<std::pair<const char*, QVariant>> campos);

    // A bank of the readers' own tests, with one agency (its sequence `agencia`), and an active account of
    // it without the file-name check.
    void bancoComAgencia(int banco, int agencia);
    void contaDoBanco(int seq, int agencia, const char* numero, const QVariant& identificacao = {},
                      const QVariant& cedente = {});
    // An open title of 100.00 of company 1.
    void tituloDaConta(int seq, int banco, int conta, const char* numero, const QVariant& nossoNumero);

    // A frame on the fixture's return 1 (bank 237, account 100, company 1), layout "CNAB 400".
    std::unique_ptr<cobranca::TF_ArquivoRetornoDetalhe> frame(int banco = 237, int conta = ContaBradesco);
    // Writes the lines (Windows-1252) with the given line end; the last one only when `fimFinal`.
    QString arquivo(const QString& nome, const QStringList& linhas, const QByteArray& fim = "\r\n",
                    bool fimFinal = true);
    // The staged rows of return 1, ordered by LINHA, as name → value maps.
    QList<QVariantMap> linhasGravadas();
    // The rows `leitor` (export name) stages from a return of `banco` (header 77–79, dated 15/03/2024)
    // holding `detalhes` between its header and trailer, the account declaring layout `layout`.
    QList<QVariantMap> lerRetorno(const QString& leitor, const char* banco, const QStringList& detalhes,
                                  int layout = 1);

    // Whether frame() stages lines a group at a time (as an import does) or each on its own.
    bool emGrupos = true;
    teste::Instalacao inst;
    std::unique_ptr<cobranca::Conexao> con;
    std::shared_ptr<cobranca::DialogsRoteiro> dialogos;
    std::shared_ptr<cobranca::Dialogs> dialogosAntes;
    QTemporaryDir pasta;
};

// A record of N characters built field by field.
template <int N> class LinhaFixa {
public:
    // Blank, with the record type (or any character) at position 1.
    explicit LinhaFixa(QChar tipo) : s_(N, u' ') { s_[0] = tipo; }
    LinhaFixa& em(int de, const QString& texto) {
        s_.replace(de - 1, texto.size(), texto);
        return *this;
    }
    // Right-aligned zero-padded number in de..ate.
    LinhaFixa& numero(int de, int ate, qint64 valor) {
        return em(de, QString::number(valor).rightJustified(ate - de + 1, u'0'));
    }
    operator QString() const { return s_.left(N); }

private:
    QString s_;
};
using Linha400 = LinhaFixa<400>;

// Detail of the Bradesco layout with the fields the tests vary.
struct DetalheBradesco {
    QString identificacao = QStringLiteral("00090123400123456");
    qint64 chaveConta = ContaBradesco;
    qint64 chaveTitulo = TituloSimples;
    QString nossoNumero = QStringLiteral("00000012345");
    int ocorrencia = 6;
    QString movimento = QStringLiteral("150324");
    qint64 despesa1 = 0, despesa2 = 0, pago = 10000;
    QString credito = QStringLiteral("180324");
    QString motivos;
    int sequencia = 2;
    QString linha() const;
};
// The lines in Windows-1252 with the given line end; the last one only when `fimFinal`.
QByteArray paraBytes(const QStringList& linhas, const QByteArray& fim = "\r\n", bool fimFinal = true);
QString cabecalhoBradesco(const QString& dataCredito = QStringLiteral("      "));
QString trailer(int sequencia);

} // namespace teste_retorno
