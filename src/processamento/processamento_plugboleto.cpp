// Processing of the lines a boleto-service consult staged. The lines carry the host's own instruction
// codes and the service's amounts; the amounts are worked out again from the title, as the file lines'
// import does when it reads a title.
#include "processamento/plugboleto.h"
#include "processamento/processamento.h"
#include "processamento/processamento_consultas.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/valor_recebimento.h"
#include "session/conexao.h"
#include "session/consulta.h"

namespace cobranca {

namespace {

using namespace processamento;

std::optional<qint64> inteiro(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return qint64(v.toDouble());
}

class ProcessamentoPlugBoleto : public ProcessamentoRetorno {
public:
    using ProcessamentoRetorno::ProcessamentoRetorno;

protected:
    bool verificaItensAtivos() const override { return false; }
    bool linhaIgnorada(const LinhaRetorno&) const override { return false; }
    std::optional<int> excluidoDoLog() const override { return std::nullopt; }
    // In the run's transaction: the return is marked processed exactly when the run is committed.
    void antesDoCommit() override { MarcaRetornoPlugBoletoProcessado(c_, retorno_.SEQUENCIAL_RETORNO); }
    // Deciding a line reads and writes the instructions of the title its number finds, which may be
    // another line's title: each line must see the lines before it written.
    int linhasPorLote() const override { return 1; }

    // The amounts are worked out again from the title before anything is decided or logged, so the log
    // item shows what the receipt books.
    void prepararValores(LinhaRetorno& l) override {
        if (l.SEQUENCIAL_TITULO_RECEBER > 0) recalcularValores(l);
    }
    // The service's amounts settle as they are: no account rule for the value to settle.
    ItemLogRetorno itemLog(const LinhaRetorno& l) const override {
        return itemLogDaLinha(l, parametros_, false);
    }

    void prepararLinha(LinhaRetorno& l, EntradasProcessaRetorno& e, ItemLogRetorno& item) override {
        entradasDaLinha(l, e);
        decidirLiquidacao(l, e, item);
        item.CARTEIRA_BANCO = l.CARTEIRA_TITULO;

        // An instruction the title already has only gets its date refreshed.
        const qint64 instrucao = l.CODIGO_OCORRENCIA.value_or(0);
        const qint64 localizado =
            qint64(localizador_.LocalizaSequencialTitulo(retorno_.CODIGO_BANCO, 0, l.NOSSO_NUMERO, 0));
        if (ExisteInstrucaoTitulo(c_, instrucao, localizado)) {
            AtualizaDataInstrucaoTitulo(c_, l.SEQUENCIAL_TITULO_RECEBER, instrucao);
            e.INSERE_INSTRUCAO = std::nullopt;
            e.INSERE_INSTRUCAO_ABATIMENTO = std::nullopt;
        }
        e.INSTRUCAO_RETORNADA = l.CODIGO_OCORRENCIA;
        e.SEQUENCIAL_RETORNO = retorno_.SEQUENCIAL_RETORNO;
        e.OBS_INSTRUCAO = textoOuNulo(l.MOTIVO_REJEICAO);
        e.COMPLEMENTO = textoOuNulo(l.COMPLEMENTO);
        e.INSTRUCAO_ABATIMENTO_COBRANCA = parametros_.INSTRUCAO_ABATIMENTO_COBRANCA;

        if (e.INSERE_RECEBIMENTO == 1) {
            e.CODIGO_TIPO_BAIXA = l.CODIGO_TIPO_BAIXA;
            EntradasDeLiquidacao(e, l);
            e.VALOR_PAGO = l.VALOR_PAGO;
            e.VALOR_DESCONTO = l.VALOR_DESCONTO;
            e.VALOR_ACRESCIMO = l.VALOR_ACRESCIMO;
        }
        e.CARTEIRA_RETORNO_BANCO = l.CARTEIRA_BANCO;
        e.SITUACAO = QStringLiteral("O");
        if (l.EXECUTA_RET_INSTRUCAO == 1 && e.INSTRUCAO_RETORNADA)
            Q_ValidaInstrucao(c_, *e.INSTRUCAO_RETORNADA, l.COMPLEMENTO);
    }

private:
    // qryLocalizaTitulo: the title's open value and discount, with the settlement rules of its company
    // and of the line's account.
    void recalcularValores(LinhaRetorno& l) {
        const Dialeto& d = c_.dialeto();
        Consulta q(c_,
                   "SELECT " + d.rotina("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO") +
                       "(T.SEQUENCIAL_TITULO_RECEBER) AS VALOR, T.DATA_DESCONTO, T.DESCONTO,"
                       " (SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_TITULO R"
                       " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) AS QTD_RECEBIMENTO,"
                       " H.CODIGO_ESPECIE_MOVIMENTO,"
                       " COALESCE(CCR.CODIGO_HISTORICO_BANCARIO, P.CODIGO_HISTORICO) AS CODIGO_HISTORICO,"
                       " COALESCE(CCR.CODIGO_TIPO_BAIXA, P.CODIGO_TIPO_BAIXA) AS CODIGO_TIPO_BAIXA,"
                       " P.REC_ACRESCIMO1, P.REC_DESCONTO1"
                       " FROM NORVA_FIN.TITULO_RECEBER T"
                       " LEFT JOIN NORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"
                       " LEFT JOIN NORVA_FIN.HISTORICO_BANCARIO H"
                       " ON H.CODIGO_HISTORICO_BANCARIO = P.CODIGO_HISTORICO"
                       " LEFT JOIN " +
                       d.tabelaDeRotina(
                           "NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO",
                           "CAST(:CONTA AS BIGINT), CAST(:TITULO AS BIGINT), CAST(:CARTEIRA AS BIGINT)") +
                       " CCR ON 1 = 1 WHERE T.SEQUENCIAL_TITULO_RECEBER = CAST(:TITULO AS BIGINT)");
        q.bind("CONTA", qlonglong(l.SEQUENCIAL_CONTA_CORRENTE))
            .bind("TITULO", qlonglong(l.SEQUENCIAL_TITULO_RECEBER))
            .bind("CARTEIRA", l.CARTEIRA_TITULO ? QVariant(qlonglong(*l.CARTEIRA_TITULO))
                                                : Consulta::nulo(QMetaType::LongLong))
            .exec();
        if (!q.next()) return;
        const double v = q.numero("VALOR");
        const double p = l.VALOR_PAGO;
        const double descontoTitulo = q.numero("DESCONTO");
        const QDate dataDesconto = paraData(q.valor("DATA_DESCONTO"));
        const bool noPrazo =
            dataDesconto.isValid() && l.DATA_MOVIMENTO <= dataDesconto && q.numero("QTD_RECEBIMENTO") == 0;
        const retorno::DivisaoValorPago divisao = retorno::DivideValorPago(v, p, descontoTitulo, noPrazo);
        l.CONTA_ACRESCIMO1 = inteiro(q.valor("REC_ACRESCIMO1"));
        l.CONTA_DESCONTO1 = inteiro(q.valor("REC_DESCONTO1"));
        l.CODIGO_TIPO_BAIXA = inteiro(q.valor("CODIGO_TIPO_BAIXA"));
        l.CODIGO_HISTORICO = inteiro(q.valor("CODIGO_HISTORICO"));
        l.CODIGO_ESPECIE_MOVIMENTO = q.texto("CODIGO_ESPECIE_MOVIMENTO");
        l.VALOR_TITULO = v;
        l.VALOR_DESCONTO = divisao.desconto;
        l.VALOR_ACRESCIMO = divisao.acrescimo;
        l.VALOR_BRUTO = divisao.bruto;
    }

    TF_ArquivoRetornoDetalhe localizador_{c_};
};

} // namespace

void MarcaRetornoPlugBoletoProcessado(Conexao& c, qint64 sequencialRetorno) {
    Consulta q(c, "UPDATE NORVA_FIN.RETORNO SET SITUACAO_PLUGBOLETO = :SITUACAO"
                  " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL");
    q.bind("SITUACAO", QStringLiteral("Processado")).bind("SEQUENCIAL", qlonglong(sequencialRetorno)).exec();
}

void InstalaProcessamentoPlugBoleto() {
    static const bool instalado = [] {
        instalarProcessamentoPlugBoleto(
            [](Conexao& c, const RetornoEmProcessamento& r, JanelaProcessamento* j) {
                return std::make_unique<ProcessamentoPlugBoleto>(c, r, j);
            });
        return true;
    }();
    (void)instalado;
}

namespace {
// Installed when the library is loaded, so processing from the command line knows the PlugBoleto lines
// too; the panel installs it as well, for programs that link the layers without the whole library.
const bool kInstalado = (InstalaProcessamentoPlugBoleto(), true);
} // namespace

} // namespace cobranca
