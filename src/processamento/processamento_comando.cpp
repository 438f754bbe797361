#include "processamento/processamento_comando.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/utilitarios.h"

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

qint64 proximo(Conexao& c, const char* sequencia) {
    return qint64(ProximoSequencial(c, QString::fromLatin1(sequencia)));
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
    lerSessao();
    EfeitosProcessaRetorno efeitos;
    const Dialeto& d = c_.dialeto();
    const QVariant titulo = v(e.SEQUENCIAL_TITULO_RECEBER);
    const bool baixado = e.BAIXADO.value_or(0) != 0;

    // The bank's number, only on a title that has none and is open.
    if (um(e.ATUALIZA_NOSSO_NUMERO)) {
        Consulta q(c_, "UPDATE NORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :NOSSO_NUMERO"
                       " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"
                       " AND (NUMERO_TITULO_BANCO IS NULL OR NUMERO_TITULO_BANCO = '.')"
                       " AND DATA_BAIXA IS NULL");
        q.bind("NOSSO_NUMERO", v(e.NOSSO_NUMERO)).bind("SEQUENCIAL_TITULO_RECEBER", titulo).exec();
    }

    // Collection data of an open title. The correspondent's number and the returned carteira follow
    // the latest return that names them; a return that leaves them empty keeps what the title has.
    if (!baixado) {
        Consulta q(c_, "UPDATE NORVA_FIN.TITULO_RECEBER SET"
                       " NOSSO_NUMERO_BCOCORRESPONDENTE ="
                       " COALESCE(:NOSSO_NUMERO_BCOCORRESPONDENTE, NOSSO_NUMERO_BCOCORRESPONDENTE),"
                       " CARTEIRA_RETORNO_BANCO = COALESCE(:CARTEIRA_RETORNO_BANCO, CARTEIRA_RETORNO_BANCO),"
                       " IDENTIFICADOR_TITULO_BANCO ="
                       " COALESCE(IDENTIFICADOR_TITULO_BANCO, :IDENTIFICADOR_TITULO_BANCO),"
                       " RETORNADO_CARTEIRA_COBRANCA = :RETORNA_TIT_CARTEIRA_COBRANCA,"
                       " USUARIO_RETORNO_CARTEIRA = :USUARIO,"
                       " DATA_RETORNO_CARTEIRA = " +
                           d.agora() + " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER");
        q.bind("NOSSO_NUMERO_BCOCORRESPONDENTE", v(e.NOSSO_NUMERO_BCOCORRESPONDENTE))
            .bind("CARTEIRA_RETORNO_BANCO", v(e.CARTEIRA_RETORNO_BANCO))
            .bind("IDENTIFICADOR_TITULO_BANCO", v(e.IDENTIFICADOR_TITULO_BANCO))
            .bind("RETORNA_TIT_CARTEIRA_COBRANCA", v(e.RETORNA_TIT_CARTEIRA_COBRANCA))
            .bind("USUARIO", usuario_)
            .bind("SEQUENCIAL_TITULO_RECEBER", titulo)
            .exec();
    }

    // The situation of every line of this return that names the title (excluded lines stay as
    // they are).
    {
        Consulta q(c_, "UPDATE NORVA_FIN.ARQUIVO_RETORNO SET SITUACAO = :SITUACAO"
                       " WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO"
                       " AND SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"
                       " AND COALESCE(EXCLUIDO, 0) = 0");
        q.bind("SITUACAO", v(e.SITUACAO))
            .bind("SEQUENCIAL_RETORNO", v(e.SEQUENCIAL_RETORNO))
            .bind("SEQUENCIAL_TITULO_RECEBER", titulo)
            .exec();
    }

    const QString sqlInstrucao =
        "INSERT INTO NORVA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, DATA, USUARIO,"
        " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_RETORNO, COMPLEMENTO, OBSERVACAO)"
        " VALUES (:SEQUENCIAL_INSTRUCAO_RECEBER, " +
        d.hoje() +
        ", :USUARIO, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_TITULO_RECEBER, :SEQUENCIAL_RETORNO,"
        " :COMPLEMENTO, :OBSERVACAO)";
    auto inserirInstrucao = [&](const QVariant& codigo, const QString& complemento, const QVariant& obs) {
        const qint64 id = proximo(c_, "NORVA_FIN.SQ_INSTRUCAO_TITULO");
        Consulta q(c_, sqlInstrucao);
        q.bind("SEQUENCIAL_INSTRUCAO_RECEBER", qlonglong(id))
            .bind("USUARIO", qlonglong(idUsuario_))
            .bind("CODIGO_INSTRUCAO_COBRANCA", codigo)
            .bind("SEQUENCIAL_TITULO_RECEBER", titulo)
            .bind("SEQUENCIAL_RETORNO", v(e.SEQUENCIAL_RETORNO))
            .bind("COMPLEMENTO", complemento)
            .bind("OBSERVACAO", obs)
            .exec();
        return id;
    };

    // The instruction the bank returned.
    if (um(e.INSERE_INSTRUCAO)) {
        const QString complemento = e.COMPLEMENTO ? e.COMPLEMENTO->left(100) : QStringLiteral("-");
        const QVariant obs = e.OBS_INSTRUCAO ? QVariant(e.OBS_INSTRUCAO->left(1024)) : v(e.OBS_INSTRUCAO);
        inserirInstrucao(v(e.INSTRUCAO_RETORNADA), complemento, obs);
        ++efeitos.instrucoes;
    }

    // Dates: a year of 1900 or earlier is no date; without either, the credit date is today.
    e.DATA_OPERACAO = dataValida(e.DATA_OPERACAO);
    e.DATA_CREDITO = dataValida(e.DATA_CREDITO);
    if (!e.DATA_OPERACAO && !e.DATA_CREDITO) e.DATA_CREDITO = DataHoraServidor(c_).date();
    const QDate dataBaixa = e.DATA_OPERACAO ? *e.DATA_OPERACAO : *e.DATA_CREDITO;
    const QDate dataMovimento = e.DATA_CREDITO ? *e.DATA_CREDITO : *e.DATA_OPERACAO;

    if (baixado) return efeitos;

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

    std::optional<qint64> idRecebimento;
    if (um(e.INSERE_RECEBIMENTO_FATURA)) {
        // An invoice receipt, for titles of a bordero whose settlement type demands one.
        const qint64 id = proximo(c_, "NORVA_FIN.SQ_RECEBIMENTO_FATURA");
        Consulta q(c_, "INSERT INTO NORVA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA,"
                       " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, DATA, DATA_BASE, VALOR_BRUTO,"
                       " VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, CONTA_ACRESCIMO1,"
                       " CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)"
                       " VALUES (:ID, :SEQUENCIAL_TITULO_RECEBER, :CODIGO_TIPO_BAIXA, :DATA, :DATA_BASE,"
                       " :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, 0, :DESCONTO1, 0, :CONTA_ACRESCIMO1,"
                       " NULL, :CONTA_DESCONTO1, NULL)");
        q.bind("ID", qlonglong(id))
            .bind("SEQUENCIAL_TITULO_RECEBER", titulo)
            .bind("CODIGO_TIPO_BAIXA", v(e.CODIGO_TIPO_BAIXA))
            .bind("DATA", dataBaixa)
            .bind("DATA_BASE", dataBaixa)
            .bind("VALOR_BRUTO", v(bruto))
            .bind("VALOR_LIQUIDO", v(liquido))
            .bind("ACRESCIMO1", v(acrescimo))
            .bind("DESCONTO1", v(desconto))
            .bind("CONTA_ACRESCIMO1", v(contaAcrescimo))
            .bind("CONTA_DESCONTO1", v(contaDesconto(true)))
            .exec();
        ++efeitos.recebimentosFatura;
    } else if (um(e.INSERE_RECEBIMENTO)) {
        // The money on the account, and the title's receipt linked to it.
        const qint64 movimento = proximo(c_, "NORVA_FIN.SQ_MOVIMENTO_BANCARIO");
        {
            Consulta q(c_, "INSERT INTO NORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, ORIGEM,"
                           " CODIGO_HISTORICO, VALOR, SEQUENCIAL_CONTA_CORRENTE, DATA, DOCUMENTO,"
                           " CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPRESA)"
                           " VALUES (:ID, 'R', :CODIGO_HISTORICO, :VALOR, :SEQUENCIAL_CONTA_CORRENTE, :DATA,"
                           " :DOCUMENTO, :CODIGO_ESPECIE_MOVIMENTO, :CODIGO_EMPRESA)");
            q.bind("ID", qlonglong(movimento))
                .bind("CODIGO_HISTORICO", v(e.CODIGO_HISTORICO))
                .bind("VALOR", v(e.VALOR_PAGO))
                .bind("SEQUENCIAL_CONTA_CORRENTE", v(e.SEQUENCIAL_CONTA_CORRENTE))
                .bind("DATA", dataMovimento)
                .bind("DOCUMENTO", v(e.NUMERO_TITULO))
                .bind("CODIGO_ESPECIE_MOVIMENTO", v(e.CODIGO_ESPECIE_MOVIMENTO))
                .bind("CODIGO_EMPRESA", v(e.CODIGO_EMPRESA))
                .exec();
        }
        idRecebimento = proximo(c_, "NORVA_FIN.SQ_RECEB_TITULO");
        Consulta q(c_,
                   "INSERT INTO NORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO,"
                   " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, DATA,"
                   " VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, CONTA_ACRESCIMO1, DESCONTO1, CONTA_DESCONTO1,"
                   " USUARIO)"
                   " VALUES (:ID, :SEQUENCIAL_TITULO_RECEBER, :MOVIMENTO, :CODIGO_TIPO_BAIXA, :DATA,"
                   " :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :CONTA_ACRESCIMO1, :DESCONTO1,"
                   " :CONTA_DESCONTO1, :USUARIO)");
        q.bind("ID", qlonglong(*idRecebimento))
            .bind("SEQUENCIAL_TITULO_RECEBER", titulo)
            .bind("MOVIMENTO", qlonglong(movimento))
            .bind("CODIGO_TIPO_BAIXA", v(e.CODIGO_TIPO_BAIXA))
            .bind("DATA", dataBaixa)
            .bind("VALOR_BRUTO", v(bruto))
            .bind("VALOR_LIQUIDO", v(liquido))
            .bind("ACRESCIMO1", v(acrescimo))
            .bind("CONTA_ACRESCIMO1", v(contaAcrescimo))
            .bind("DESCONTO1", v(desconto))
            .bind("CONTA_DESCONTO1", v(contaDesconto(false)))
            .bind("USUARIO", usuario_)
            .exec();
        ++efeitos.movimentos;
        ++efeitos.recebimentosTitulo;
    }

    // A discount handled by abatement: the instruction, linked to the title receipt when there is
    // one (an invoice receipt has no title receipt to link to; the instruction still records it).
    if (um(e.INSERE_INSTRUCAO_ABATIMENTO) && e.VALOR_DESCONTO.value_or(0) > 0) {
        const qint64 instrucao =
            inserirInstrucao(v(e.INSTRUCAO_ABATIMENTO_COBRANCA), textoAbatimento(*e.VALOR_DESCONTO),
                             Consulta::nulo(QMetaType::QString));
        ++efeitos.abatimentos;
        if (idRecebimento) {
            const qint64 id = proximo(c_, "NORVA_FIN.SQ_RELAC_ABATIMENTO_COBRANCA");
            Consulta q(c_, "INSERT INTO NORVA_FIN.RELAC_ABATIMENTO_COBRANCA (ID_RELAC_ABATIMENTO_COBRANCA,"
                           " SEQUENCIAL_INSTRUCAO_RECEBER, ID_RECEBIMENTO_TITULO)"
                           " VALUES (:ID, :SEQUENCIAL_INSTRUCAO_RECEBER, :ID_RECEBIMENTO_TITULO)");
            q.bind("ID", qlonglong(id))
                .bind("SEQUENCIAL_INSTRUCAO_RECEBER", qlonglong(instrucao))
                .bind("ID_RECEBIMENTO_TITULO", qlonglong(*idRecebimento))
                .exec();
        }
    }
    return efeitos;
}

} // namespace cobranca
