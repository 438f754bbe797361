#pragma once
// What a reader asks the database while it stages a group of lines, asked once for the group.
//
// The lookups of a line depend on one another (the account rule needs the title, the title's data need
// the account), so a group is resolved in rounds: while `coletando`, a lookup of a kind fetched per group
// that the group has not fetched yet is noted and PendenteNoLote is thrown; after the round,
// buscarPendentes fetches every noted one in one statement per kind, and the next round gets further.
// Outside the rounds a lookup not fetched is asked on its own, so an answer never depends on the rounds.
// Every lookup reads titles, accounts and rules, which an import does not change: an answer stays true
// for the whole group.
#include "retorno/instrucao_banco.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace cobranca {
class Conexao;
class Dialeto;
} // namespace cobranca

namespace cobranca::retorno {

struct PendenteNoLote {};

// A row of a lookup by upper-case column name; a column the row lacks reads as null. The names belong
// to the statement and are shared by every row it read: a group keeps thousands of rows, and a name
// table per row cost more than the values.
struct LinhaLida {
    std::shared_ptr<const QList<QByteArray>> colunas;
    QList<QVariant> valores;
    QVariant operator[](const char* coluna) const {
        if (colunas)
            for (qsizetype i = 0; i < colunas->size(); ++i)
                if ((*colunas)[i] == coluna) return valores.value(i);
        return {};
    }
    double numero(const char* coluna) const {
        const QVariant v = (*this)[coluna];
        return v.isNull() ? 0 : v.toDouble();
    }
    bool nulo(const char* coluna) const { return (*this)[coluna].isNull(); }
};

// The first row of a statement, read on its own: outside a group, or what a group did not fetch.
std::optional<LinhaLida> lerPrimeiraLinha(Conexao& c, const QString& sql,
                                          const QList<QPair<QString, QVariant>>& valores);
// The completion row of one title (sqlDadosTitulo), read on its own; nullopt when the title does not exist.
std::optional<LinhaLida> lerDadosTitulo(Conexao& c, double titulo, double conta, double contaOriginal,
                                        const QVariant& carteira);

// The title-data completion statement: for one title (parameters :TITULO, :CONTA, :CONTA_ORIGINAL,
// :CARTEIRA) or, `emLote`, for the rows of the JSON parameter :LOTE, each answer led by its row's I.
QString sqlDadosTitulo(const Dialeto& d, bool emLote);

class LoteImportacao {
public:
    explicit LoteImportacao(Conexao& c);

    bool coletando = false;
    // Fetches what the round noted; false when it noted nothing.
    bool buscarPendentes();
    // A new group: what was fetched for the last one goes (instruction lookups stay: they are few).
    void novoLote();

    // Notes a key to fetch with the next buscarPendentes.
    void pedirTitulo(qint64 chave) { titulosPedidos_ << chave; }
    // NUMERO_TITULO of the title with the key; nullopt when no title has it.
    std::optional<QString> tituloPorChave(qint64 chave);
    // SEQUENCIAL_CONTA_LIQUIDACAO of the account rules for the account, title and carteira (null: none).
    QVariant contaLiquidacao(double conta, double titulo, double carteira);
    // The completion row of a title; nullopt when the title does not exist.
    std::optional<LinhaLida> dadosTitulo(double titulo, double conta, double contaOriginal,
                                         const QVariant& carteira);
    // The first row of any other lookup, asked once per group for the same statement and values.
    std::optional<LinhaLida> primeiraLinha(const QString& sql,
                                           const QList<QPair<QString, QVariant>>& valores);

    // Results a caller worked out from several lookups, kept under a key made of its inputs.
    static QString chave(std::initializer_list<QVariant> valores);
    const QList<double>* lembrado(const QString& chave) const;
    void lembrar(const QString& chave, const QList<double>& valores) { lembrados_.insert(chave, valores); }

    InstrucaoRetornada instrucaoRetornada(qint64 ocorrencia, qint64 banco);
    int instrucaoLiquida(qint64 ocorrencia, qint64 banco);

    // Keys of the staged rows, taken from the sequence a group at a time.
    void reservarIds(int quantos);
    std::optional<double> proximoId();

private:
    QString chaveDados(double titulo, double conta, double contaOriginal, const QVariant& carteira) const;
    void buscarTitulos();
    void buscarRegras();
    void buscarDados();

    Conexao& c_;
    QHash<qint64, std::optional<QString>> titulos_;
    QList<qint64> titulosPedidos_;
    QHash<QString, QVariant> regras_;
    QList<QList<QVariant>> regrasPedidas_;
    QHash<QString, std::optional<LinhaLida>> dados_;
    QList<QList<QVariant>> dadosPedidos_;
    QHash<QString, std::optional<LinhaLida>> consultas_;
    QHash<QString, QList<double>> lembrados_;
    QHash<QPair<qint64, qint64>, InstrucaoRetornada> instrucoes_;
    QHash<QPair<qint64, qint64>, int> liquidas_;
    QList<double> ids_;
    qsizetype proximo_ = 0;
};

} // namespace cobranca::retorno
