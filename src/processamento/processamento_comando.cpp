#include "processamento/processamento_comando.h"

#include "session/comando_em_lote.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace cobranca {

namespace {

// An optional input as a bound value: a typed null when absent (the engines type their parameters).
template <class T> QVariant v(const std::optional<T>& o) {
    return o ? QVariant::fromValue(*o) : Consulta::nulo(QMetaType::Type(QMetaType::fromType<T>().id()));
}

bool um(const std::optional<int>& o) {
    return o && *o == 1;
}

// Oracle's dates start long before any real one; the files' zero dates arrive as 30/12/1899.
std::optional<QDate> dataValida(const std::optional<QDate>& d) {
    if (!d || !d->isValid() || d->year() <= 1900) return std::nullopt;
    return d;
}

QList<qint64> proximos(Conexao& c, const char* sequencia, qsizetype quantos) {
    QList<qint64> ids;
    for (double v : ProximosSequenciais(c, QString::fromLatin1(sequencia), int(quantos))) ids << qint64(v);
    return ids;
}

// Rows of one table in as few statements as their number allows.
void gravar(Conexao& c, const QString& molde, const QString& linha, const QList<QVariantList>& linhas) {
    ComandoEmLote q(c, molde, linha);
    for (const QVariantList& l : linhas) q.adicionar(l);
    q.executar();
}

} // namespace

ComandoProcessaRetorno::ComandoProcessaRetorno(Conexao& conexao) : c_(conexao) {}

void ComandoProcessaRetorno::lerSessao() {
    if (sessaoLida_) return;
    const Dialeto& d = c_.dialeto();
    Consulta q(c_, "SELECT " + d.rotina("NORVA.PKG_NORVA.GET_USUARIO") + "() AS USUARIO, " +
                       d.rotina("NORVA.PKG_NORVA.GET_ID_USUARIO") + "() AS ID_USUARIO");
    q.exec();
    if (q.next()) {
        usuario_ = q.texto("USUARIO").trimmed();
        idUsuario_ = qint64(q.numero("ID_USUARIO"));
    }
    sessaoLida_ = true;
}

QString ComandoProcessaRetorno::textoAbatimento(double desconto) {
    const double arredondado = std::round(desconto * 100.0) / 100.0;
    QString t = QString::number(arredondado, 'f', 2);
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    t.replace('.', ',');
    return t.left(100);
}

EfeitosProcessaRetorno ComandoProcessaRetorno::executar(EntradasProcessaRetorno& e) {
    return executar(QList<EntradasProcessaRetorno*>{&e}).front();
}

QList<EfeitosProcessaRetorno> ComandoProcessaRetorno::executar(const QList<EntradasProcessaRetorno*>& lote) {
    lerSessao();
    const Dialeto& d = c_.dialeto();
    QList<EfeitosProcessaRetorno> efeitos(lote.size());

    // The bank's number, only on a title that has none and is open.
    ComandoEmLote nossoNumero(c_,
                              "WITH V (TITULO, NOSSO_NUMERO) AS (VALUES {LINHAS})"
                              " UPDATE NORVA_FIN.TITULO_RECEBER AS T SET NUMERO_TITULO_BANCO = V.NOSSO_NUMERO"
                              " FROM V WHERE T.SEQUENCIAL_TITULO_RECEBER = V.TITULO"
                              " AND (T.NUMERO_TITULO_BANCO IS NULL OR T.NUMERO_TITULO_BANCO = '.')"
                              " AND T.DATA_BAIXA IS NULL",
                              "(" + d.tipado(":TITULO", "INTEGER") + ", " +
                                  d.tipado(":NOSSO_NUMERO", "VARCHAR") + ")");
    // Collection data of an open title. The correspondent's number and the returned carteira follow
    // the latest return that names them; a return that leaves them empty keeps what the title has.
    ComandoEmLote cobranca(
        c_,
        "WITH V (TITULO, CORRESPONDENTE, CARTEIRA, IDENTIFICADOR, RETORNADO) AS (VALUES {LINHAS})"
        " UPDATE NORVA_FIN.TITULO_RECEBER AS T SET"
        " NOSSO_NUMERO_BCOCORRESPONDENTE = COALESCE(V.CORRESPONDENTE, T.NOSSO_NUMERO_BCOCORRESPONDENTE),"
        " CARTEIRA_RETORNO_BANCO = COALESCE(V.CARTEIRA, T.CARTEIRA_RETORNO_BANCO),"
        " IDENTIFICADOR_TITULO_BANCO = COALESCE(T.IDENTIFICADOR_TITULO_BANCO, V.IDENTIFICADOR),"
        " RETORNADO_CARTEIRA_COBRANCA = V.RETORNADO, USUARIO_RETORNO_CARTEIRA = :USUARIO,"
        " DATA_RETORNO_CARTEIRA = " +
            d.agora() + " FROM V WHERE T.SEQUENCIAL_TITULO_RECEBER = V.TITULO",
        "(" + d.tipado(":TITULO", "INTEGER") + ", " + d.tipado(":CORRESPONDENTE", "VARCHAR") + ", " +
            d.tipado(":CARTEIRA", "INTEGER") + ", " + d.tipado(":IDENTIFICADOR", "NUMERIC") + ", " +
            d.tipado(":RETORNADO", "INTEGER") + ")");
    cobranca.bind("USUARIO", usuario_);
    // The situation of every line of this return that names the title (excluded lines stay as they are;
    // a line that has it already is left unwritten).
    ComandoEmLote situacao(
        c_,
        "WITH V (SITUACAO, RETORNO, TITULO) AS (VALUES {LINHAS})"
        " UPDATE NORVA_FIN.ARQUIVO_RETORNO AS A SET SITUACAO = V.SITUACAO FROM V"
        " WHERE A.SEQUENCIAL_RETORNO = V.RETORNO AND A.SEQUENCIAL_TITULO_RECEBER = V.TITULO"
        " AND COALESCE(A.EXCLUIDO, 0) = 0 AND A.SITUACAO IS DISTINCT FROM V.SITUACAO",
        "(" + d.tipado(":SITUACAO", "VARCHAR") + ", " + d.tipado(":RETORNO", "INTEGER") + ", " +
            d.tipado(":TITULO", "INTEGER") + ")");
    // Lines without a title may share the key 0: the last one's situation stands, as line by line.
    QList<std::pair<qint64, qint64>> chavesSituacao;
    QHash<std::pair<qint64, qint64>, QVariantList> situacoes;

    QList<QVariantList> instrucoes, faturas, movimentos, recebimentos; // without their keys
    QList<std::pair<qsizetype, qsizetype>> relacoes;                   // instruction, title receipt
    std::optional<QDate> hoje;

    for (qsizetype k = 0; k < lote.size(); ++k) {
        EntradasProcessaRetorno& e = *lote[k];
        EfeitosProcessaRetorno& ef = efeitos[k];
        const QVariant titulo = v(e.SEQUENCIAL_TITULO_RECEBER);
        const bool baixado = e.BAIXADO.value_or(0) != 0;

        if (um(e.ATUALIZA_NOSSO_NUMERO)) nossoNumero.adicionar({titulo, v(e.NOSSO_NUMERO)});
        if (!baixado)
            cobranca.adicionar({titulo, v(e.NOSSO_NUMERO_BCOCORRESPONDENTE), v(e.CARTEIRA_RETORNO_BANCO),
                                v(e.IDENTIFICADOR_TITULO_BANCO), v(e.RETORNA_TIT_CARTEIRA_COBRANCA)});
        const std::pair<qint64, qint64> chave{e.SEQUENCIAL_RETORNO.value_or(-1),
                                              e.SEQUENCIAL_TITULO_RECEBER.value_or(-1)};
        if (!situacoes.contains(chave)) chavesSituacao.append(chave);
        situacoes.insert(chave, {v(e.SITUACAO), v(e.SEQUENCIAL_RETORNO), titulo});

        // The instruction the bank returned.
        if (um(e.INSERE_INSTRUCAO)) {
            const QString complemento = e.COMPLEMENTO ? e.COMPLEMENTO->left(100) : QStringLiteral("-");
            const QVariant obs = e.OBS_INSTRUCAO ? QVariant(e.OBS_INSTRUCAO->left(1024)) : v(e.OBS_INSTRUCAO);
            instrucoes.append({qlonglong(idUsuario_), v(e.INSTRUCAO_RETORNADA), titulo,
                               v(e.SEQUENCIAL_RETORNO), complemento, obs});
            ++ef.instrucoes;
        }

        // Dates: a year of 1900 or earlier is no date; without either, the credit date is today.
        e.DATA_OPERACAO = dataValida(e.DATA_OPERACAO);
        e.DATA_CREDITO = dataValida(e.DATA_CREDITO);
        if (!e.DATA_OPERACAO && !e.DATA_CREDITO) {
            if (!hoje) hoje = DataHoraServidor(c_).date();
            e.DATA_CREDITO = *hoje;
        }
        const QDate dataBaixa = e.DATA_OPERACAO ? *e.DATA_OPERACAO : *e.DATA_CREDITO;
        const QDate dataMovimento = e.DATA_CREDITO ? *e.DATA_CREDITO : *e.DATA_OPERACAO;

        if (baixado) continue;

        // Receipt amounts: partial settlement and abatement grant no discount on the receipt.
        const bool semDesconto = um(e.LIQUIDACAO_PARCIAL) || um(e.INSERE_INSTRUCAO_ABATIMENTO);
        const bool descontoPositivo = e.VALOR_DESCONTO.value_or(0) > 0;
        const std::optional<double> bruto = descontoPositivo && semDesconto ? e.VALOR_PAGO : e.VALOR_BRUTO;
        const std::optional<double> desconto = semDesconto ? std::optional<double>(0.0) : e.VALOR_DESCONTO;
        const std::optional<double> acrescimo = e.VALOR_ACRESCIMO;
        const std::optional<double> liquido = e.VALOR_PAGO;
        const std::optional<qint64> contaAcrescimo =
            acrescimo.value_or(0) != 0 ? e.CONTA_ACRESCIMO1 : std::optional<qint64>();
        auto contaDesconto = [&](bool soPositivo) -> std::optional<qint64> {
            if (semDesconto || !desconto) return std::nullopt;
            const bool aplica = soPositivo ? *desconto > 0 : *desconto != 0;
            return aplica ? e.CONTA_DESCONTO1 : std::nullopt;
        };

        std::optional<qsizetype> recebimento;
        if (um(e.INSERE_RECEBIMENTO_FATURA)) {
            // An invoice receipt, for titles of a bordero whose settlement type demands one.
            faturas.append({titulo, v(e.CODIGO_TIPO_BAIXA), dataBaixa, dataBaixa, v(bruto), v(liquido),
                            v(acrescimo), v(desconto), v(contaAcrescimo), v(contaDesconto(true))});
            ++ef.recebimentosFatura;
        } else if (um(e.INSERE_RECEBIMENTO)) {
            // The money on the account, and the title's receipt linked to it.
            movimentos.append({v(e.CODIGO_HISTORICO), v(e.VALOR_PAGO), v(e.SEQUENCIAL_CONTA_CORRENTE),
                               dataMovimento, v(e.NUMERO_TITULO), v(e.CODIGO_ESPECIE_MOVIMENTO),
                               v(e.CODIGO_EMPRESA)});
            recebimento = recebimentos.size();
            recebimentos.append({titulo, v(e.CODIGO_TIPO_BAIXA), dataBaixa, v(bruto), v(liquido),
                                 v(acrescimo), v(contaAcrescimo), v(desconto), v(contaDesconto(false)),
                                 usuario_});
            ++ef.movimentos;
            ++ef.recebimentosTitulo;
        }

        // A discount handled by abatement: the instruction, linked to the title receipt when there is
        // one (an invoice receipt has no title receipt to link to; the instruction still records it).
        if (um(e.INSERE_INSTRUCAO_ABATIMENTO) && e.VALOR_DESCONTO.value_or(0) > 0) {
            instrucoes.append({qlonglong(idUsuario_), v(e.INSTRUCAO_ABATIMENTO_COBRANCA), titulo,
                               v(e.SEQUENCIAL_RETORNO), textoAbatimento(*e.VALOR_DESCONTO),
                               Consulta::nulo(QMetaType::QString)});
            ++ef.abatimentos;
            if (recebimento) relacoes.append({instrucoes.size() - 1, *recebimento});
        }
    }

    // The keys, each sequence in the lines' order.
    const QList<qint64> idsInstrucao = proximos(c_, "NORVA_FIN.SQ_INSTRUCAO_TITULO", instrucoes.size());
    const QList<qint64> idsFatura = proximos(c_, "NORVA_FIN.SQ_RECEBIMENTO_FATURA", faturas.size());
    const QList<qint64> idsMovimento = proximos(c_, "NORVA_FIN.SQ_MOVIMENTO_BANCARIO", movimentos.size());
    const QList<qint64> idsRecebimento = proximos(c_, "NORVA_FIN.SQ_RECEB_TITULO", recebimentos.size());
    const QList<qint64> idsRelacao = proximos(c_, "NORVA_FIN.SQ_RELAC_ABATIMENTO_COBRANCA", relacoes.size());

    // Written in the steps' order, so each title sees what the one-line statement would have shown it.
    nossoNumero.executar();
    cobranca.executar();
    for (const auto& chave : chavesSituacao) situacao.adicionar(situacoes.value(chave));
    situacao.executar();

    auto comChave = [](const QList<qint64>& ids, QList<QVariantList>& linhas) {
        for (qsizetype i = 0; i < linhas.size(); ++i) linhas[i].prepend(qlonglong(ids[i]));
    };
    comChave(idsInstrucao, instrucoes);
    gravar(
        c_,
        "INSERT INTO NORVA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, DATA, USUARIO,"
        " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_RETORNO, COMPLEMENTO, OBSERVACAO)"
        " VALUES {LINHAS}",
        "(:ID, " + d.hoje() +
            ", :USUARIO, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_TITULO_RECEBER, :SEQUENCIAL_RETORNO,"
            " :COMPLEMENTO, :OBSERVACAO)",
        instrucoes);
    comChave(idsFatura, faturas);
    gravar(c_,
           "INSERT INTO NORVA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA,"
           " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, DATA, DATA_BASE, VALOR_BRUTO, VALOR_LIQUIDO,"
           " ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2,"
           " CONTA_DESCONTO1, CONTA_DESCONTO2) VALUES {LINHAS}",
           "(:ID, :SEQUENCIAL_TITULO_RECEBER, :CODIGO_TIPO_BAIXA, :DATA, :DATA_BASE, :VALOR_BRUTO,"
           " :VALOR_LIQUIDO, :ACRESCIMO1, 0, :DESCONTO1, 0, :CONTA_ACRESCIMO1, NULL, :CONTA_DESCONTO1, NULL)",
           faturas);
    comChave(idsMovimento, movimentos);
    gravar(c_,
           "INSERT INTO NORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, ORIGEM,"
           " CODIGO_HISTORICO, VALOR, SEQUENCIAL_CONTA_CORRENTE, DATA, DOCUMENTO, CODIGO_ESPECIE_MOVIMENTO,"
           " CODIGO_EMPRESA) VALUES {LINHAS}",
           "(:ID, 'R', :CODIGO_HISTORICO, :VALOR, :SEQUENCIAL_CONTA_CORRENTE, :DATA, :DOCUMENTO,"
           " :CODIGO_ESPECIE_MOVIMENTO, :CODIGO_EMPRESA)",
           movimentos);
    for (qsizetype i = 0; i < recebimentos.size(); ++i) recebimentos[i].insert(1, qlonglong(idsMovimento[i]));
    comChave(idsRecebimento, recebimentos);
    gravar(c_,
           "INSERT INTO NORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER,"
           " SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1,"
           " CONTA_ACRESCIMO1, DESCONTO1, CONTA_DESCONTO1, USUARIO) VALUES {LINHAS}",
           "(:ID, :SEQUENCIAL_TITULO_RECEBER, :MOVIMENTO, :CODIGO_TIPO_BAIXA, :DATA, :VALOR_BRUTO,"
           " :VALOR_LIQUIDO, :ACRESCIMO1, :CONTA_ACRESCIMO1, :DESCONTO1, :CONTA_DESCONTO1, :USUARIO)",
           recebimentos);
    QList<QVariantList> linhasRelacao;
    for (qsizetype i = 0; i < relacoes.size(); ++i)
        linhasRelacao.append({qlonglong(idsRelacao[i]), qlonglong(idsInstrucao[relacoes[i].first]),
                              qlonglong(idsRecebimento[relacoes[i].second])});
    gravar(c_,
           "INSERT INTO NORVA_FIN.RELAC_ABATIMENTO_COBRANCA (ID_RELAC_ABATIMENTO_COBRANCA,"
           " SEQUENCIAL_INSTRUCAO_RECEBER, ID_RECEBIMENTO_TITULO) VALUES {LINHAS}",
           "(:ID, :SEQUENCIAL_INSTRUCAO_RECEBER, :ID_RECEBIMENTO_TITULO)", linhasRelacao);
    return efeitos;
}

} // namespace cobranca
