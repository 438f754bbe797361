#pragma once
// The processing log of a return: the log row (NORVA_FIN.LOG_RETORNO) with its totals, one item per
// processed line (LOG_RETORNO_ITEM) and one error row per failed line (LOG_RETORNO_ERRO).
#include "processamento/processamento_linha.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace cobranca {

class Conexao;

// One LOG_RETORNO_ITEM row.
struct ItemLogRetorno {
    qint64 SEQUENCIAL_TITULO_RECEBER = 0;
    std::optional<qint64> CODIGO_OCORRENCIA;
    QString DESCRICAO_OCORRENCIA;
    QDate DATA_VENCIMENTO;
    QDate DATA_LIQUIDACAO;
    double ACRESCIMO = 0;
    double DESCONTO = 0;
    double VALOR_TITULO = 0;
    double VALOR_PAGO = 0;
    QString MOTIVO;
    int LIQUIDADO = 0;
    std::optional<qint64> CARTEIRA_BANCO;
};

// cdsLogItemAfterInsert: the item of a line before processing decides MOTIVO, LIQUIDADO and
// CARTEIRA_BANCO. `regraValorLiquidar` is false for PlugBoleto lines, which take the file's amounts
// whatever the account says.
ItemLogRetorno itemLogDaLinha(const LinhaRetorno& linha, const ParametrosEmpresa& parametros,
                              bool regraValorLiquidar = true);

// The first log row of a return and the operations on it.
class LogRetorno {
public:
    LogRetorno(Conexao& conexao, qint64 sequencialRetorno);

    // The return's current (first) log row, if any, with its file name.
    struct Linha {
        qint64 ID_LOG_RETORNO = 0;
        QString ARQUIVO;
    };
    std::optional<Linha> atual();
    // The current log row, appended (with the defaults of a new row) when the return has none.
    qint64 garantir();

    // The import entry: rewrites the current row or appends one.
    void registrarImportacao(const QString& arquivo, int registros);

    void inserirItem(qint64 idLog, const ItemLogRetorno& item);
    // A batch's items, keyed in their order.
    void inserirItens(qint64 idLog, const QList<ItemLogRetorno>& itens);
    // The run's totals; EXCLUIDO is left as it is when `excluido` is empty.
    void gravarTotais(qint64 idLog, int importados, int rejeitados, int processado,
                      std::optional<int> excluido);
    void inserirErro(qint64 idLog, std::optional<qint64> linha, const QString& mensagem);

private:
    Conexao& c_;
    qint64 retorno_;
};

} // namespace cobranca
