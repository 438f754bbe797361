#pragma once
// Return readers and the headless import, as a host resolves them by name.
//
// A reader takes a reference to the return detail window's frame (filled by the library's window, or by
// cobranca_importar_retorno) and stages the lines of the frame's file; it returns nothing and reports
// through the frame's message box. Errors cross as C++ exceptions.
#include "cobranca/exports.h"

#ifdef __cplusplus
namespace cobranca {
class TF_ArquivoRetornoDetalhe;
}

typedef void (*LeitorRetorno_t)(cobranca::TF_ArquivoRetornoDetalhe** form);

// Each reader is an export named as in the reader catalogue (ex_importa_retorno_cobranca_bradesco, …) with
// this signature; a host resolves it by the name its bank or account stores.
#endif

// Headless import of a return file, as the detail window's import does it: the return's staged lines
// are replaced by those the return's reader (bank or account configuration) reads from the file.
struct CobrancaPedidoImportacao {
    double sequencialRetorno; // NORVA_FIN.RETORNO key; 0 with a conta: a new return
    double contaCorrente;     // SEQUENCIAL_CONTA_CORRENTE: creates the return when it does not exist
    const char* arquivo;      // path, UTF-8
    int substituir;           // 1: replace staged lines without asking
    void (*progresso)(int posicao, int maximo, void* contexto);       // may be null
    void (*observacao)(int linha, const char* texto, void* contexto); // import notes, UTF-8; may be null
    void* contexto;
    // Accounts of the boleto service: 1 consults the protocol the return already has (its file was sent
    // before) instead of sending a file; arquivo may then be null.
    int somenteConsulta;
};

struct CobrancaResumoImportacao {
    double sequencialRetorno;
    char leitor[128]; // reader export used
    int linhasArquivo;
    int linhasGravadas;
    int linhasCanceladas;
    int titulosEncontrados;
    int contasEncontradas;
    int comObservacao;
    // Accounts of the boleto service ("PM", "PA"): the file went to the service and its consult staged
    // the lines (linhasGravadas); the protocol it gave the file, and how many lines it conciliated.
    int servicoBoleto;
    char protocolo[128];
    int conciliadas;
    int naoConciliadas;
    // Why the import staged nothing (return 2) or failed (filled before the failure reaches the host),
    // UTF-8; lines end with "\n" or the system's own "\r".
    char mensagem[1024];
};

// 0 when the reader staged lines; 1 when the user kept the lines already staged; 2 when the reader staged
// nothing (the earlier lines stay; mensagem says why). A file name outside the bank's pattern or a reader
// that cannot be found unwinds as cobranca::Abort after its message; other failures are cobranca::Erro.
COBRANCA_EXPORT int cobranca_importar_retorno(const struct CobrancaPedidoImportacao* pedido,
                                              struct CobrancaResumoImportacao* resumo);
typedef int (*cobranca_importar_retorno_t)(const struct CobrancaPedidoImportacao*,
                                           struct CobrancaResumoImportacao*);
