#pragma once
// The look-ups in the host database that some writers run while writing (a bank's bill observation, a
// factoring company's check digit, a title's bill message). Writers reach them through the installed
// services, so tests and the stand-in host put answers of their own in place of the database.
#include <QString>
#include <memory>
#include <optional>

namespace cobranca {
class Conexao;
}

namespace cobranca::remessa {

class ServicosRemessa {
public:
    virtual ~ServicosRemessa() = default;

    // MontaObservacaoBoleto: the bill observation of bank `banco` (a row of NORVA_FIN.BANCO) with the
    // place-holders of title `titulo` and the rebate `abatimento` filled. Never throws: a look-up that
    // fails leaves its part of the text as it was, and says so in `falha` so the writer can warn.
    struct Observacao {
        QString texto;
        QString falha; // the first look-up that failed; empty when all answered
    };
    virtual Observacao observacaoBoleto(qint64 banco, qint64 titulo, double abatimento) = 0;
    // The check digit of a title number (NORVA_FIN.PKG_REMESSA.NUMERO_TITULO_KOBOLD); a failure throws
    // cobranca::Erro.
    virtual QString digitoKobold(const QString& numero) = 0;
    // MENSAGEM_COMPLETA of the title's newest bill message; nothing when the title has none. A failure
    // throws cobranca::Erro.
    virtual std::optional<QString> mensagemBoleto(qint64 titulo) = 0;
};

// The services writers use from now on; returns the previous ones. Null puts back the session's.
std::shared_ptr<ServicosRemessa> instalarServicosRemessa(std::shared_ptr<ServicosRemessa> s);
ServicosRemessa& servicosRemessa();
// The database look-ups on a connection of the caller's instead of the session's.
std::shared_ptr<ServicosRemessa> servicosDaConexao(Conexao& c);

// The sentence put in place of "<valor abatimento>": empty when the rebate is not above 0.
QString textoAbatimento(double abatimento);
// The place-holder steps of MontaObservacaoBoleto on a text, given what the look-ups found (a look-up
// that failed is an empty optional and leaves its place-holders).
struct DadosObservacao {
    std::optional<QString> nota, pedido, cliente, agente;
};
QString preencherObservacao(QString texto, const DadosObservacao& d, double abatimento);

} // namespace cobranca::remessa
