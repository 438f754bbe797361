#pragma once
// The headless processing export: the stand-in host's `retorno processar` resolves it by name and calls
// it after DBSyncXE. Confirmations go through the process's dialogs (on the command line: the answer in
// COBRANCA_CONFIRMACAO).
#include "cobranca/exports.h"

extern "C" {

// Outcome of a run, with the totals of what it left in the database.
typedef struct CobrancaTotaisProcessamento {
    int desfecho; // 0 not processed (declined), 1 processed, 2 failed lines (rolled back), 3 abandoned
    int linhas;
    int processadas;
    int ignoradas;
    int rejeitadas;
    int liquidadas; // log items marked LIQUIDADO: settling lines, partial receipts included
    int movimentos;
    int recebimentos;
    int instrucoes;
    int abatimentos;
    int arquivado;       // 1 when the file was stored in the return and renamed to .BAK
    int titulosBaixados; // titles the run left settled (with a settlement date)
} CobrancaTotaisProcessamento;

enum {
    COBRANCA_NAO_PROCESSADO = 0,
    COBRANCA_PROCESSADO = 1,
    COBRANCA_COM_INCONSISTENCIAS = 2,
    COBRANCA_ABANDONADO = 3,
};
}

// Processes the staged lines of return `sequencial_retorno` on the library's connection.
// `arquivo_importado` (UTF-8, may be null) is the file to archive after a successful run.
COBRANCA_EXPORT void cobranca_processar_retorno(double sequencial_retorno, const char* arquivo_importado,
                                                CobrancaTotaisProcessamento* totais);
typedef void (*cobranca_processar_retorno_t)(double, const char*, CobrancaTotaisProcessamento*);
