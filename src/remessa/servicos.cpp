/*
 * Provides the database look-ups that writers use, a single installed set of those look-ups for
 * the whole process, and the filling of place-holders in a bill observation. ServicosSessao picks
 * its connection on each call: the caller's if one was given, otherwise the session's. It runs
 * each statement through its own Consulta. observacaoBoleto reads the bank's template and then
 * four values of the title, and hands them to preencherObservacao. That function swaps each
 * place-holder for the value found and then inserts the rebate sentence. instalados keeps one
 * shared_ptr, created on first use; instalarServicosRemessa swaps a replacement into it and
 * servicosRemessa reads whatever it holds at that moment.
 */
#include "remessa/servicos.h"

#include "session/consulta.h"
#include "session/erros.h"
#include "session/global_library.h"

#include <QLocale>

namespace cobranca::remessa {

namespace {

// The session's database (or a connection of the caller's): one statement at a time, each prepared and
// freed inside the call.
class ServicosSessao : public ServicosRemessa {
public:
    // A null connection is not fixed at construction; each call resolves it to the session's
    // connection when it runs.
    explicit ServicosSessao(Conexao* conexao = nullptr) : conexao_(conexao) {}

    Observacao observacaoBoleto(qint64 banco, qint64 titulo, double abatimento) override {
        Conexao& c = conexao();
        QString falha;
        // A missing bank row, a null column or a failed query all give an empty template, so the
        // filled observation is empty text.
        const QString texto =
            primeiro(
                c, falha,
                QStringLiteral("SELECT OBSERVACAO_BOLETO FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"),
                QStringLiteral("BANCO"), banco)
                .value_or(QString());
        // Each optional is empty only when its query threw. A title with no related row gives an
        // empty string, which still replaces the place-holder, with nothing.
        DadosObservacao d;
        d.nota =
            primeiro(c, falha,
                     QStringLiteral("SELECT N.NOTA_SAIDA FROM NORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R "
                                    "JOIN NORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = "
                                    "R.SEQUENCIAL_NOTA_SAIDA WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                     QStringLiteral("TITULO"), titulo);
        d.pedido =
            primeiro(c, falha,
                     QStringLiteral("SELECT P.NUMERO_PEDIDO FROM NORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R "
                                    "JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO "
                                    "WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                     QStringLiteral("TITULO"), titulo);
        // The shared tail of the client and agent queries, both keyed by the same title.
        const QString doTitulo =
            QStringLiteral(" FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO");
        d.cliente = primeiro(c, falha, QStringLiteral("SELECT CODIGO_CLIENTE") + doTitulo,
                             QStringLiteral("TITULO"), titulo);
        d.agente = primeiro(c, falha, QStringLiteral("SELECT CODIGO_REPRESENTANTE") + doTitulo,
                            QStringLiteral("TITULO"), titulo);
        // falha holds the message of the first failure among the five queries, in the order they
        // ran here.
        return {preencherObservacao(texto, d, abatimento), falha};
    }

    QString digitoKobold(const QString& numero) override {
        Conexao& c = conexao();
        // The routine name goes through the connection's dialect, so the call is written for the
        // database in use; exceptions from Consulta propagate to the caller.
        Consulta q(
            c, QStringLiteral("SELECT %1(:P_NUMERO) AS DIGITO")
                   .arg(c.dialeto().rotina(QStringLiteral("NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_KOBOLD"))));
        q.bind(QStringLiteral("P_NUMERO"), numero).exec();
        // A call that returns no row gives an empty string rather than throwing.
        return q.next() ? q.texto(QStringLiteral("DIGITO")) : QString();
    }

    std::optional<QString> mensagemBoleto(qint64 titulo) override {
        Conexao& c = conexao();
        // The dialect's one-row clause follows ORDER BY DATA_CRIACAO DESC, so only the newest
        // message is read.
        Consulta q(c, QStringLiteral("SELECT MENSAGEM_COMPLETA FROM NORVA_FIN.TITULO_RECEBER_BOLETO WHERE "
                                     "SEQUENCIAL_TITULO_RECEBER = :SEQ_TIT ORDER BY DATA_CRIACAO DESC") +
                          c.dialeto().primeiraLinha());
        q.bind(QStringLiteral("SEQ_TIT"), titulo).exec();
        // nullopt here means the title has no message row, which callers can tell apart from a
        // message whose text is empty.
        if (!q.next()) return std::nullopt;
        return q.texto(QStringLiteral("MENSAGEM_COMPLETA"));
    }

private:
    Conexao& conexao() { return conexao_ ? *conexao_ : DBXConnection(); }

    Conexao* conexao_;

    // The first column of the first row, the empty text for a null or no row; nothing when the query
    // fails (the observation's steps go on without it, and the first failure is kept for the warning).
    static std::optional<QString> primeiro(Conexao& c, QString& falha, const QString& sql,
                                           const QString& parametro, qint64 valor) {
        try {
            Consulta q(c, sql);
            q.bind(parametro, valor).exec();
            if (!q.next()) return QString();
            const QVariant v = q.valor(0);
            return v.isNull() ? QString() : v.toString();
        } catch (const std::exception& e) {
            // Later failures are dropped, so the warning names only the first query that failed.
            if (falha.isEmpty()) falha = QString::fromUtf8(e.what());
            return std::nullopt;
        }
    }
};

std::shared_ptr<ServicosRemessa>& instalados() {
    // The function-local static is created on the first call, and C++ makes that first
    // initialisation thread-safe.
    static std::shared_ptr<ServicosRemessa> s = std::make_shared<ServicosSessao>();
    return s;
}

} // namespace

std::shared_ptr<ServicosRemessa> instalarServicosRemessa(std::shared_ptr<ServicosRemessa> s) {
    // A null argument installs a new session-backed object, not the object that was installed
    // before.
    if (!s) s = std::make_shared<ServicosSessao>();
    // After the swap, s holds the services that were installed before, and the caller gets them
    // back so it can restore them.
    instalados().swap(s);
    return s;
}

std::shared_ptr<ServicosRemessa> servicosDaConexao(Conexao& c) {
    // The object is not installed and keeps only a pointer to c, so c must outlive it.
    return std::make_shared<ServicosSessao>(&c);
}

ServicosRemessa& servicosRemessa() {
    // The reference stays valid only while some shared_ptr still owns the object, so it should not
    // be held across a later instalarServicosRemessa.
    return *instalados();
}

QString textoAbatimento(double abatimento) {
    // The negated comparison also sends NaN to the empty result, along with 0 and negative values.
    if (!(abatimento > 0)) return QString();
    // Brazilian formatting with two decimals: 1234.5 becomes "1.234,50" inside the sentence.
    return QStringLiteral(" Conceder Abatimento de %1 sobre o Valor do Título")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(abatimento, 'f', 2));
}

QString preencherObservacao(QString texto, const DadosObservacao& d, double abatimento) {
    // QString::replace swaps every occurrence of the mark; an empty optional leaves the mark in
    // the text.
    auto trocar = [&texto](const std::optional<QString>& valor, const QString& marca) {
        if (valor) texto.replace(marca, *valor, Qt::CaseSensitive);
    };
    trocar(d.nota, QStringLiteral("<numero nota>"));
    trocar(d.pedido, QStringLiteral("<numero pedido>"));
    trocar(d.cliente, QStringLiteral("<codigo cliente>"));
    trocar(d.agente, QStringLiteral("<codigo agente>"));
    // The lower-case place-holder keeps the loop going, but each turn replaces the first one in any case.
    const QString frase = textoAbatimento(abatimento);
    const QString marca = QStringLiteral("<valor abatimento>");
    // Each pass removes one exact-case mark; with no rebate the sentence is empty, so every mark
    // is simply deleted.
    while (texto.contains(marca, Qt::CaseSensitive)) {
        const qsizetype i = texto.indexOf(marca, 0, Qt::CaseInsensitive);
        texto.replace(i, marca.size(), frase);
    }
    return texto;
}

} // namespace cobranca::remessa
