// The reader exports: each runs its row of the reader catalogue on the frame it is given.
#include "cobranca/retorno.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/leitor_cnab400.h"
#include "session/erros.h"

namespace {

void executar(cobranca::TF_ArquivoRetornoDetalhe** form, const char* exportacao) {
    if (!form || !*form)
        throw cobranca::Erro(QStringLiteral("Janela de importação do retorno não informada."));
    const auto* d = cobranca::retorno::leitorCnab400(QLatin1String(exportacao));
    if (!d) throw cobranca::Erro(QStringLiteral("Leitor %1 sem descrição.").arg(QLatin1String(exportacao)));
    cobranca::retorno::lerArquivo(**form, *d);
}

} // namespace

#define LEITOR_CNAB400(nome)                                                                                 \
    void nome(cobranca::TF_ArquivoRetornoDetalhe** form) {                                                   \
        executar(form, #nome);                                                                               \
    }

LEITOR_CNAB400(ex_importa_retorno_cobranca_bradesco)
LEITOR_CNAB400(ex_importa_retorno_cobranca_athena)
LEITOR_CNAB400(ex_importa_retorno_cobranca_bocombbm)
LEITOR_CNAB400(ex_importa_retorno_cobranca_finaxis)
LEITOR_CNAB400(ex_importa_retorno_cobranca_ouribank)
LEITOR_CNAB400(ex_importa_retorno_cobranca_qi_quata)
LEITOR_CNAB400(ex_importa_retorno_cobranca_uy3)
LEITOR_CNAB400(ex_importa_retorno_cobranca_sulinvest)
LEITOR_CNAB400(ex_importa_retorno_cobranca_vale_cred)
LEITOR_CNAB400(ex_importa_retorno_RedFactoring)
LEITOR_CNAB400(ex_importa_retorno_cobranca_sifra_opiniao)
LEITOR_CNAB400(ex_importa_retorno_cobranca_brasil)
LEITOR_CNAB400(ex_importa_retorno_cobranca_fidcs_exodus)
