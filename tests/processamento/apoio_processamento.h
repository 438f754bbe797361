#pragma once
// What the processing tests share: an installation with the fixture's base rows, scripted dialogs and
// single-value queries.
#include "processamento/fixture_processamento.h"
#include "processamento/processamento.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"

#include <memory>
#include <ostream>

// Readable texts in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace teste_processamento {

using cobranca::Conexao;
using cobranca::Consulta;

// A scripted answer for every question of a run, installed for the lifetime of the object.
class Respostas {
public:
    explicit Respostas(QList<int> respostas = {cobranca::BotaoSim, cobranca::BotaoSim})
        : roteiro_(std::make_shared<cobranca::DialogsRoteiro>()) {
        roteiro_->respostas = respostas;
        anterior_ = cobranca::instalarDialogs(roteiro_);
    }
    ~Respostas() { cobranca::instalarDialogs(anterior_); }
    Respostas(const Respostas&) = delete;
    Respostas& operator=(const Respostas&) = delete;
    const QList<cobranca::DialogsRoteiro::Exibida>& exibidas() const { return roteiro_->exibidas; }
    // The texts shown, one per line, for failure messages.
    QString textos() const {
        QStringList t;
        for (const auto& e : roteiro_->exibidas) t << e.titulo + " " + e.texto;
        return t.join('\n');
    }

private:
    std::shared_ptr<cobranca::DialogsRoteiro> roteiro_;
    std::shared_ptr<cobranca::Dialogs> anterior_;
};

inline QVariant valor(Conexao& c, const QString& sql,
                      std::initializer_list<std::pair<QString, QVariant>> binds = {}) {
    Consulta q(c, sql);
    for (const auto& [nome, v] : binds) q.bind(nome, v);
    q.exec();
    return q.next() ? q.valor(0) : QVariant();
}

inline double numero(Conexao& c, const QString& sql,
                     std::initializer_list<std::pair<QString, QVariant>> binds = {}) {
    return valor(c, sql, binds).toDouble();
}

// Runs the processing of a return as the window does: its register row from the database, the given
// file as the one imported in this window.
inline cobranca::TotaisProcessamento processar(Conexao& c, qint64 retorno, const QString& arquivo = {},
                                               cobranca::JanelaProcessamento* janela = nullptr) {
    cobranca::RetornoEmProcessamento r = cobranca::RetornoEmProcessamento::ler(c, retorno);
    r.ArquivoImportado = arquivo;
    return cobranca::B_ProcessarRetornoClick(c, r, janela);
}

// Rows a return left in the settlement tables.
struct Efeitos {
    int movimentos = 0;   // movements of origin R of the return's titles
    int recebimentos = 0; // title receipts linked to those movements
    int faturas = 0;
    int instrucoes = 0; // instructions of the return
    int relacoes = 0;   // abatement links of the return's instructions
    bool operator==(const Efeitos&) const = default;
};

inline Efeitos efeitos(Conexao& c, qint64 retorno) {
    const std::pair<QString, QVariant> r{"r", qlonglong(retorno)};
    const QString titulos = "(SELECT A.SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.ARQUIVO_RETORNO A"
                            " WHERE A.SEQUENCIAL_RETORNO = :r)";
    Efeitos e;
    e.movimentos =
        int(numero(c,
                   "SELECT COUNT(*) FROM NORVA_FIN.MOVIMENTO_BANCARIO M JOIN NORVA_FIN.RECEBIMENTO_TITULO R"
                   " ON R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO"
                   " WHERE M.ORIGEM = 'R' AND R.SEQUENCIAL_TITULO_RECEBER IN " +
                       titulos,
                   {r}));
    e.recebimentos = int(numero(c,
                                "SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_TITULO WHERE USUARIO <> 'MANUAL'"
                                " AND SEQUENCIAL_TITULO_RECEBER IN " +
                                    titulos,
                                {r}));
    e.faturas = int(numero(
        c, "SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER IN " + titulos,
        {r}));
    e.instrucoes =
        int(numero(c, "SELECT COUNT(*) FROM NORVA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_RETORNO = :r", {r}));
    e.relacoes = int(
        numero(c,
               "SELECT COUNT(*) FROM NORVA_FIN.RELAC_ABATIMENTO_COBRANCA X JOIN NORVA_FIN.INSTRUCAO_TITULO I"
               " ON I.SEQUENCIAL_INSTRUCAO_RECEBER = X.SEQUENCIAL_INSTRUCAO_RECEBER"
               " WHERE I.SEQUENCIAL_RETORNO = :r",
               {r}));
    return e;
}

inline std::ostream& operator<<(std::ostream& o, const Efeitos& e) {
    return o << "{movimentos " << e.movimentos << ", recebimentos " << e.recebimentos << ", faturas "
             << e.faturas << ", instrucoes " << e.instrucoes << ", relacoes " << e.relacoes << "}";
}

// An installation with the fixture's base rows and a connection to it.
struct Ambiente {
    teste::Instalacao inst;
    std::unique_ptr<Conexao> c;
    explicit Ambiente(cobranca::Motor motor) : inst(teste::criarInstalacao(motor)), c(teste::conectar(inst)) {
        c->iniciarTransacao();
        fixture::criarBase(*c);
        c->commit();
    }
};

} // namespace teste_processamento
