#pragma once
// A return import without the window: the register row, the reader of the bank or account, the
// replacement of the staged lines, the reader run, and what came of it.
#include "retorno/arquivo_retorno_detalhe.h"

#include <QString>
#include <functional>

namespace cobranca {
class Conexao;
}

namespace cobranca::retorno {

struct PedidoImportacao {
    double sequencialRetorno = 0; // an existing return; 0 with a conta: a new one
    double contaCorrente = 0;     // SEQUENCIAL_CONTA_CORRENTE
    QString arquivo;
    bool substituir = false; // replace staged lines without asking
    ProgressoImportacao* progresso = nullptr;
    std::function<void(int linha, const QString& observacao)> observacao;
};

struct ResumoImportacao {
    double sequencialRetorno = 0;
    QString leitor;
    int linhasArquivo = 0;
    EstatisticaImportacao estatistica;
    bool recusado = false; // the user kept the staged lines
};

ResumoImportacao importarRetorno(Conexao& conexao, const PedidoImportacao& pedido);

// The export name of the reader for a return, as the detail window chooses it (bank, or the account when
// some account of the bank names its own reader); sets f.SeqConta in the second case. Empty when none.
QString nomeLeitorRetorno(TF_ArquivoRetornoDetalhe& f);

} // namespace cobranca::retorno
