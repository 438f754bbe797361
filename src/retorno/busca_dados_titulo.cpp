// Completion of a staged line from the title and the account already located: descriptions, company
// parameters, the split of the paid amount, account and agency.
#include "retorno/arquivo_retorno_detalhe.h"

#include "retorno/conversoes.h"
#include "retorno/instrucao_banco.h"
#include "retorno/lote_importacao.h"
#include "retorno/sql_retorno.h"
#include "retorno/valor_recebimento.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QSqlRecord>

namespace cobranca {

using namespace retorno;

namespace {

// Dates as day numbers where a missing date is the zero date-time (30 December 1899), as the window's
// date fields read a null.
const QDate kDataZero(1899, 12, 30);
// An invalid date counts as the zero date, so two missing dates compare equal and a missing date
// is earlier than any real one.
qint64 dia(const QDate& d) {
    return (d.isValid() ? d : kDataZero).toJulianDay();
}

} // namespace

// With emLote, the statement reads every row of the batch parameter LOTE and returns V.I first so
// each result can be matched to its row. Without it, the values are typed parameters and the WHERE
// keeps the one title. The routine calls, the batch rows and the lateral join are written by the
// dialect `d`.
QString retorno::sqlDadosTitulo(const Dialeto& d, bool emLote) {
    // The values of one title as parameters, or the columns of the batch's rows.
    const QString titulo = emLote ? QStringLiteral("V.TITULO") : QStringLiteral("CAST(:TITULO AS BIGINT)");
    const QString conta = emLote ? QStringLiteral("V.CONTA") : QStringLiteral("CAST(:CONTA AS BIGINT)");
    const QString original =
        emLote ? QStringLiteral("V.CONTA_ORIGINAL") : QStringLiteral("CAST(:CONTA_ORIGINAL AS BIGINT)");
    const QString carteira =
        emLote ? QStringLiteral("V.CARTEIRA") : QStringLiteral("CAST(:CARTEIRA AS BIGINT)");
    // Every join is LEFT, so a title without parameters, routine row or account still yields a row
    // with those columns null. NOSSO_NUMERO becomes '.' when the title has no bank number. The
    // routine's (CCR) history and settlement-type codes take precedence over the company
    // parameters (P). The account joined is the one passed in, not the title's.
    return QStringLiteral("SELECT ") + (emLote ? "V.I, " : "") +
           "T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.NUMERO_TITULO,"
           "\n COALESCE(T.NUMERO_TITULO_BANCO, '.') AS NOSSO_NUMERO,"
           "\n " +
           d.rotina("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO") +
           "(T.SEQUENCIAL_TITULO_RECEBER) AS VALOR,"
           "\n T.DATA_BAIXA, T.DATA_DESCONTO, T.DESCONTO, T.DATA_VENCIMENTO,"
           "\n (SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_TITULO R"
           "\n   WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) AS QTD_RECEBIMENTO,"
           "\n CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA, CC.DIGITO AS DIGITO_CONTA,"
           "\n AG.CODIGO_AGENCIA, AG.DIGITO AS DIGITO_AGENCIA,"
           "\n COALESCE(CC.VALOR_LIQUIDAR_RETORNO, 'P') AS VALOR_LIQUIDAR_RETORNO,"
           "\n H.CODIGO_ESPECIE_MOVIMENTO,"
           "\n COALESCE(CCR.CODIGO_HISTORICO_BANCARIO, P.CODIGO_HISTORICO) AS CODIGO_HISTORICO,"
           "\n COALESCE(CCR.CODIGO_TIPO_BAIXA, P.CODIGO_TIPO_BAIXA) AS CODIGO_TIPO_BAIXA,"
           "\n P.REC_ACRESCIMO1 AS CONTA_ACRESCIMO1, P.TIPO_DESCONTO_COBRANCA, "
           "P.INSTRUCAO_ABATIMENTO_COBRANCA,"
           "\n P.REC_DESCONTO1 AS CONTA_DESCONTO1, CCR.CODIGO_CARTEIRA AS CARTEIRA_TITULO,"
           "\n E.CODIGO_CARTEIRA AS CARTEIRA_ESP_COBRANCA" +
           (emLote ? "\nFROM " +
                         d.linhasDeJson(QStringLiteral("LOTE"),
                                        {"I", "TITULO", "CONTA", "CONTA_ORIGINAL", "CARTEIRA"}) +
                         " V\nJOIN NORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = V.TITULO"
                   : QStringLiteral("\nFROM NORVA_FIN.TITULO_RECEBER T")) +
           "\nLEFT JOIN NORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"
           "\nLEFT JOIN NORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = P.CODIGO_HISTORICO"
           "\nLEFT JOIN NORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
           "\nLEFT JOIN " +
           d.juncaoLateral() +
           d.tabelaDeRotina("NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO",
                            original + ", " + titulo + ", " + carteira) +
           " CCR ON 1 = 1"
           "\nLEFT JOIN NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = " +
           conta + "\nLEFT JOIN NORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA" +
           (emLote ? QString() : "\nWHERE T.SEQUENCIAL_TITULO_RECEBER = " + titulo);
}

namespace {

// The account alone, for a key no title has.
const char* const kSqlConta =
    "SELECT '.' AS NOSSO_NUMERO, CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA, CC.DIGITO AS DIGITO_CONTA,"
    "\n AG.CODIGO_AGENCIA, AG.DIGITO AS DIGITO_AGENCIA,"
    "\n COALESCE(CC.VALOR_LIQUIDAR_RETORNO, 'P') AS VALOR_LIQUIDAR_RETORNO"
    "\nFROM NORVA_FIN.CONTA_CORRENTE CC"
    "\nLEFT JOIN NORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
    "\nWHERE CC.SEQUENCIAL_CONTA_CORRENTE = CAST(:CONTA AS BIGINT)";

} // namespace

bool TF_ArquivoRetornoDetalhe::BuscaDadosTitulo(double ContaCorrente, double ContaCorrenteOriginal,
                                                double TituloReceber, bool SetarDadosOcorrencia,
                                                bool SetarDadosParametros, bool SetarValorRecebimento,
                                                bool SetarDadosConta, bool SetarDadosAgencia) {
    // Every field below is written to the current record of cdsRetorno.
    ClientDataset& ds = cdsRetorno;

    // 1. The title with its parameters and the account; the account alone when no title has the key.
    const QVariant carteira = ds.campo("CARTEIRA_BANCO");
    // With a batch loaded, the title comes from its prefetched rows, otherwise from one query. The
    // wallet code the bank reported is passed on to the account routine.
    std::optional<LinhaLida> lida =
        lote ? lote->dadosTitulo(TituloReceber, ContaCorrente, ContaCorrenteOriginal, carteira)
             : lerDadosTitulo(conexao_, TituloReceber, ContaCorrente, ContaCorrenteOriginal, carteira);
    // The account-only query runs only when no title row came back. It yields '.' as NOSSO_NUMERO
    // and no title columns.
    if (!lida) lida = primeiraLinha(kSqlConta, {{"CONTA", sqlNumero(ContaCorrente)}});
    const bool temLinha = lida.has_value();
    // An empty LinhaLida stands in when neither query found a row; steps 2 to 4 still read from it
    // before step 5 returns.
    const LinhaLida t = lida.value_or(LinhaLida{});
    const bool achouTitulo = temLinha && !t.nulo("SEQUENCIAL_TITULO_RECEBER");
    // resultado, which is returned everywhere except step 5, needs both the title and its account,
    // so an account-only row never counts.
    const bool resultado = achouTitulo && !t.nulo("SEQUENCIAL_CONTA_CORRENTE");

    // 2, 3. Due date and whether it is past the line's reference date.
    ds.edit();
    QDate referencia = ds.data("DATA_OPERACAO");
    if (!referencia.isValid()) referencia = ds.data("DATA_MOVIMENTO");
    // The reference is the operation date, else the movement date. The credit date is used when
    // that choice is missing or not after the zero date.
    if (dia(referencia) <= dia({})) referencia = ds.data("DATA_CREDITO");
    const QDate vencimento = paraData(t["DATA_VENCIMENTO"]);
    // Example: a reference of 10 March and a due date of 5 March give VENCIDO 1. A title without a
    // due date counts as due on the zero date, so any real reference also gives 1.
    ds.setCampo("VENCIDO", dia(vencimento) < dia(referencia) ? 1 : 0);
    // A missing due date is stored as the zero date, not as null.
    ds.setCampo("DATA_VENCIMENTO", vencimento.isValid() ? vencimento : kDataZero);
    ds.setCampo("CARTEIRA_TITULO", t["CARTEIRA_ESP_COBRANCA"]);

    // 4. What the occurrence means for the host: the internal instruction and its description, in one
    //    statement.
    const double ocorrencia = ds.numero("CODIGO_OCORRENCIA");
    const retorno::InstrucaoRetornada retornada =
        lote ? lote->instrucaoRetornada(qint64(ocorrencia), qint64(registro.CODIGO_BANCO))
             : BuscaInstrucaoRetornada(conexao_, qint64(ocorrencia), qint64(registro.CODIGO_BANCO));
    // An instruction code of 0 means the occurrence is not registered for this bank (step 6). A
    // negative code leaves the description unset but processing goes on.
    const int instrucao = int(retornada.codigo);
    if (retornada.codigo >= 0 && SetarDadosOcorrencia)
        ds.setCampo("DESCRICAO_OCORRENCIA",
                    retornada.DESCRICAO.isNull() ? QVariant() : QVariant(retornada.DESCRICAO));

    const QString chaveTitulo = numeroComoTexto(TituloReceber);
    // 5. Neither title nor account.
    if (!temLinha) {
        // Returns false before any parameter, value or account field is written.
        ds.setCampo("OBS_IMPORTACAO", "Chave Tít(" + chaveTitulo + ") Chave Conta Corrente(" +
                                          numeroComoTexto(ContaCorrente) + ") não encontrados!");
        return false;
    }
    // 6. An occurrence the host does not know for this bank.
    if (instrucao == 0) {
        ds.setCampo("OBS_IMPORTACAO",
                    "Chave Tít(" + chaveTitulo + ") - Código Instrução (" + numeroComoTexto(ocorrencia) +
                        ") Não Cadastrado para esse Banco. Por favor Verifique no cadasro de "
                        "Instrução Cobrança, Grade Instrução Banco !");
        // Returns early, so parameter, value and account fields stay as they were even when both
        // title and account were found.
        return resultado;
    }
    // 7.
    if (!resultado) {
        // This step only records the cause, and the fields below are still filled from whatever
        // the row holds.
        if (!achouTitulo)
            ds.setCampo("OBS_IMPORTACAO", "Chave Tít(" + chaveTitulo + ") não encontrado!");
        else
            ds.setCampo("OBS_IMPORTACAO",
                        "Chave Conta Corrente(" + numeroComoTexto(ContaCorrente) + ") não encontrados!");
    }
    // 8. Discounts turned into rebate instructions need that instruction configured.
    if (t["TIPO_DESCONTO_COBRANCA"].toString() == u"I" &&
        (t.nulo("INSTRUCAO_ABATIMENTO_COBRANCA") || t.numero("INSTRUCAO_ABATIMENTO_COBRANCA") <= 0)) {
        // Abort is thrown after the warning, so nothing more is written for this line, but the
        // fields from steps 2 to 7 stay set.
        ExibeMensagem(
            QStringLiteral(
                "Nos parametros financeiros foi informado que quando houver desconto terá que gerar "
                "uma instrução de abatimento porém a mesma não foi configurada, por favor, informe-a "
                "na aba \"Cobrança, quadro Arquivos Remessa/Retorno, campo Forma de Desconto"),
            alerta);
        throw Abort();
    }
    // 9.
    if (SetarDadosParametros) {
        ds.setCampo("CODIGO_EMPRESA", t["CODIGO_EMPRESA"]);
        ds.setCampo("CONTA_ACRESCIMO1", t["CONTA_ACRESCIMO1"]);
        ds.setCampo("CONTA_DESCONTO1", t["CONTA_DESCONTO1"]);
        ds.setCampo("CODIGO_TIPO_BAIXA", t["CODIGO_TIPO_BAIXA"]);
        ds.setCampo("CODIGO_HISTORICO", t["CODIGO_HISTORICO"]);
        ds.setCampo("CODIGO_ESPECIE_MOVIMENTO", t["CODIGO_ESPECIE_MOVIMENTO"]);
        ds.setCampo("NUMERO_TITULO", t["NUMERO_TITULO"]);
        ds.setCampo("VALOR_LIQUIDAR_RETORNO", t["VALOR_LIQUIDAR_RETORNO"]);
        // ATUALIZA_NOSSO_NUMERO is 1 when the title has no bank number yet, read back as '.'. An
        // account-only row also gives '.' and so also gives 1.
        ds.setCampo("ATUALIZA_NOSSO_NUMERO", t["NOSSO_NUMERO"].toString() == u"." ? 1 : 0);
    }
    // 10. The paid amount split into gross value, discount and surplus.
    if (SetarValorRecebimento && achouTitulo) {
        // VALOR is the open balance the routine computes at query time.
        const double aberto = t.numero("VALOR");
        const double pago = ds.numero("VALOR_PAGO");
        // The discount counts only for a payment moved on or before the discount date of a title
        // with no receipt yet. Example: movement on 3 May, discount date 5 May and no receipts
        // give true. A missing discount date reads as the zero date, so the result is false unless
        // the movement date is missing too.
        const bool noPrazo = dia(ds.data("DATA_MOVIMENTO")) <= dia(paraData(t["DATA_DESCONTO"])) &&
                             t.numero("QTD_RECEBIMENTO") == 0;
        const retorno::DivisaoValorPago d =
            retorno::DivideValorPago(aberto, pago, t.numero("DESCONTO"), noPrazo);
        ds.setCampo("VALOR_TITULO", aberto);
        ds.setCampo("VALOR_DESCONTO", d.desconto);
        ds.setCampo("VALOR_ACRESCIMO", d.acrescimo);
        // VALOR_PAGO is written back with the value just read.
        ds.setCampo("VALOR_PAGO", pago);
        ds.setCampo("VALOR_BRUTO", d.bruto);
        // The raw column value is written, null included, while VALOR_TITULO holds its number.
        ds.setCampo("VALOR_ABERTO", t["VALOR"]);
    }
    // 11.
    if (SetarDadosConta) {
        // Account and agency columns come from the account passed in, not from the title.
        ds.setCampo("NUMERO_CONTA_CORRENTE", t["NUMERO_CONTA"]);
        ds.setCampo("DIGITO_CONTA_CORRENTE", t["DIGITO_CONTA"]);
    }
    if (SetarDadosAgencia) {
        ds.setCampo("NUMERO_AGENCIA", t["CODIGO_AGENCIA"]);
        ds.setCampo("DIGITO_AGENCIA", t["DIGITO_AGENCIA"]);
    }
    return resultado;
}

} // namespace cobranca
