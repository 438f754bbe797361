// The reader exports: one per built row of the reader catalogue, each running its reader on the frame it is
// given.
#include "cobranca/retorno.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/leitor_cnab400.h"
#include "session/erros.h"

namespace {

// Runs for every export call. A null frame pointer, or a pointer to null, raises an error. A built
// export with no descriptor under its name also raises an error that names it. Otherwise the file
// is read into the frame.
void executar(cobranca::TF_ArquivoRetornoDetalhe** form, const char* exportacao) {
    if (!form || !*form)
        throw cobranca::Erro(QStringLiteral("Janela de importação do retorno não informada."));
    const auto* d = cobranca::retorno::leitorCnab400(QLatin1String(exportacao));
    if (!d) throw cobranca::Erro(QStringLiteral("Leitor %1 sem descrição.").arg(QLatin1String(exportacao)));
    cobranca::retorno::lerArquivo(**form, *d);
}

} // namespace

// Each LEITOR row of the same catalogue file expands to at most one exported function. Only built
// rows produce one; pending and other-ordinal rows expand to nothing. The name passed on is the
// stringised export name, which is the same string montar stores, so leitorCnab400 finds it.
#define EXPORTA_CONSTRUIDO(exportacao)                                                                       \
    COBRANCA_EXPORT void exportacao(cobranca::TF_ArquivoRetornoDetalhe** form) {                             \
        executar(form, #exportacao);                                                                         \
    }
#define EXPORTA_PENDENTE(exportacao)
#define EXPORTA_OUTRO_ORDINAL(exportacao)
#define LEITOR(situacao, ordinal, nome, exportacao, bancos, designacaoNome, designacaoLayout, layouts,       \
               tipos, layout)                                                                                \
    EXPORTA_##situacao(exportacao)
#include "retorno/catalogo_leitores.inc"
